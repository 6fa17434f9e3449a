"""Object trees for scene and prefab files, written out as the scene loader reads them.

A file is built as a tree of `Obj` nodes. Component fields hold plain values (numbers, strings,
bools, tuples for vectors and colours) or references: an `Obj` (object reference), `Sub(obj,
"a/b")` (an object below obj, e.g. inside a prefab instance), `CRef(obj, "Class")` (a component
reference), `Bind(obj, "Class", "Op", arg)` (a button / slider / animation binding). References
are turned into paths only when the file is written, so pieces can be moved around freely:

  * inside a prefab file, an object of the same prefab is named by its path below the prefab's
    root ("Intro/ani cams/cam3"); the root itself and its ancestors by "." and "..";
  * inside a patch written on a prefab instance, relative paths start from that instance's root;
  * anything in another file (a level piece naming a HUD object of the gameplay scene) gets an
    absolute path from the scene's roots ("/zor_canvas/RcPanel").
"""

import json
import os

__all__ = ["Obj", "Prefab", "Sub", "CRef", "Bind", "scene_json", "prefab_json", "json_text", "write_json"]


class Obj:
    """One scene object: name, tag, active flag, transform, components, children."""

    def __init__(self, name, tag=None, active=True, pos=None, euler=None, scale=None):
        if "/" in name:
            raise ValueError("object name %r holds '/'" % name)
        self.name = name
        self.tag = tag
        self.active = active
        self.pos = pos
        self.euler = euler
        self.scale = scale
        self.components = []  # [(class, enabled, fields dict)]
        self.children = []
        self.parent = None

    # -- building ---------------------------------------------------------------------------
    def add(self, *children):
        """Append children; return the last one (or self when none)."""
        for ch in children:
            if ch.parent is not None:
                raise ValueError("%s already has a parent" % ch.name)
            if any(c.name == ch.name for c in self.children):
                raise ValueError("two children named %r under %s" % (ch.name, self.path()))
            ch.parent = self
            self.children.append(ch)
        return children[-1] if children else self

    def child(self, name, **kw):
        """Create, append and return a new child object."""
        return self.add(Obj(name, **kw))

    def c(self, cls, _enabled=True, **fields):
        """Add a component with field values; return self (for chaining)."""
        self.components.append((cls, _enabled, dict(fields)))
        return self

    def comp(self, cls):
        """Return the fields dict of the first component of that class (to fill in later)."""
        for c, _, f in self.components:
            if c == cls:
                return f
        raise KeyError("%s has no %s" % (self.path(), cls))

    def set_fields(self, cls, **fields):
        self.comp(cls).update(fields)
        return self

    def find(self, path):
        """Return the descendant at a path of names ("a/b")."""
        cur = self
        for seg in path.split("/"):
            nxt = [c for c in cur.children if c.name == seg]
            if not nxt:
                raise KeyError("%s has no child %r" % (cur.path(), seg))
            cur = nxt[0]
        return cur

    # -- tree facts -------------------------------------------------------------------------
    def root(self):
        cur = self
        while cur.parent is not None:
            cur = cur.parent
        return cur

    def chain(self):
        """Objects from the root down to self."""
        out = []
        cur = self
        while cur is not None:
            out.append(cur)
            cur = cur.parent
        return list(reversed(out))

    def path(self):
        return "/".join(o.name for o in self.chain())

    def walk(self):
        yield self
        for ch in self.children:
            yield from ch.walk()


class Prefab(Obj):
    """An instance of a prefab file inside another file.

    `template` is the prefab's own root Obj (used for paths into the instance and for checks);
    `patches` are component patches on the instance root ({class: fields}), `overrides` map a
    path below the instance root to a patch dict (name/tag/active/position/euler/scale/components).
    """

    def __init__(self, file, template, name=None, tag=None, active=None, pos=None, euler=None,
                 scale=None, named=False):
        super().__init__(name or template.name, tag=tag, active=True, pos=pos, euler=euler,
                         scale=scale)
        self.file = file
        # Write the name even when it is the prefab's own: the loader then knows the instance
        # without reading its file, and an inactive one is built only when first used.
        self.named = named
        self.template = template
        self.active_override = active
        self.patches = []     # [(class, fields, index or None)]
        self.overrides = {}   # path -> dict

    def patch(self, cls, index=None, **fields):
        self.patches.append((cls, dict(fields), index))
        return self

    def override(self, path, **kw):
        self.overrides.setdefault(path, {}).update(kw)
        return self

    def sub(self, path):
        """A reference to an object inside the instance (checked against the template)."""
        self.template.find(path)
        return Sub(self, path)


class Sub:
    """An object at a path below `base` (base may be a prefab instance)."""

    def __init__(self, base, path):
        self.base = base
        self.path = path


class CRef:
    """A reference to the component of class `cls` on an object."""

    def __init__(self, obj, cls):
        self.obj = obj
        self.cls = cls


class Bind:
    """A call bound in scene data: target object, component class, operation, argument."""

    def __init__(self, target, component, op, arg=None):
        self.target = target
        self.component = component
        self.op = op
        self.arg = arg


# ------------------------------------------------------------------------------------------
# Writing


class _Ctx:
    """Where a value is written: the file's tree root (None for a scene), the scope root that
    relative paths start from, and the object holding the component."""

    def __init__(self, file_root, scope, holder, holder_extra=0):
        self.file_root = file_root
        self.scope = scope
        self.holder = holder
        # Extra depth of the holder below `holder` (an override target inside an instance).
        self.holder_extra = holder_extra


def _abs_path(obj, extra=None):
    names = [o.name for o in obj.chain()]
    p = "/" + "/".join(names)
    if extra:
        p += "/" + extra
    return p


def _ref_path(target, extra, ctx):
    """Path of target (+ extra below it) as seen from ctx."""
    if ctx.file_root is None or target.root() is not ctx.file_root:
        # Another file, or a scene: absolute from the scene's roots.
        return _abs_path(target, extra)
    scope = ctx.scope
    chain = target.chain()
    if scope in chain and target is not scope:
        below = chain[chain.index(scope) + 1:]
        p = "/".join(o.name for o in below)
        return p + ("/" + extra if extra else "")
    # The scope root itself or something outside the scope: walk from the holder.
    hchain = ctx.holder.chain()
    common = 0
    while common < min(len(hchain), len(chain)) and hchain[common] is chain[common]:
        common += 1
    ups = (len(hchain) - common) + ctx.holder_extra
    downs = [o.name for o in chain[common:]]
    parts = [".."] * ups + downs
    if extra:
        parts.append(extra)
    if not parts:
        return "."
    if parts[0] != "..":
        parts.insert(0, ".")
    return "/".join(parts)


def _value(v, ctx):
    if isinstance(v, Obj):
        return _ref_path(v, None, ctx)
    if isinstance(v, Sub):
        return _ref_path(v.base, v.path, ctx)
    if isinstance(v, CRef):
        if isinstance(v.obj, Sub):
            p = _ref_path(v.obj.base, v.obj.path, ctx)
        else:
            p = _ref_path(v.obj, None, ctx)
        return {"object": p, "component": v.cls}
    if isinstance(v, Bind):
        out = {}
        if v.target is not None:
            out["target"] = _value(v.target, ctx)
        if v.component:
            out["component"] = v.component
        out["op"] = v.op
        if v.arg is not None:
            out["arg"] = v.arg
        return out
    if isinstance(v, (list,)):
        return [_value(x, ctx) for x in v]
    if isinstance(v, tuple):
        return [_num(x) for x in v]
    if isinstance(v, float):
        return _num(v)
    if v is None or isinstance(v, (bool, int, str)):
        return v
    raise TypeError("cannot write %r" % (v,))


def _num(x):
    if isinstance(x, float):
        r = round(x, 4)
        if r == int(r) and abs(r) < 1e9:
            return int(r) if r != 0 else 0
        return r
    return x


def _transform(o, out):
    if o.pos is not None:
        out["position"] = [_num(float(x)) for x in o.pos]
    if o.euler is not None:
        out["euler"] = [_num(float(x)) for x in o.euler]
    if o.scale is not None:
        if isinstance(o.scale, (int, float)):
            out["scale"] = _num(float(o.scale))
        else:
            out["scale"] = [_num(float(x)) for x in o.scale]


def _components(o, ctx):
    out = []
    for cls, enabled, fields in o.components:
        c = {"class": cls}
        if not enabled:
            c["enabled"] = False
        if fields:
            c["fields"] = {k: _value(v, ctx) for k, v in fields.items()}
        out.append(c)
    return out


def _object(o, file_root, scope):
    if isinstance(o, Prefab):
        return _instance(o, file_root, scope)
    out = {"name": o.name}
    if o.tag:
        out["tag"] = o.tag
    if not o.active:
        out["active"] = False
    _transform(o, out)
    comps = _components(o, _Ctx(file_root, scope, o))
    if comps:
        out["components"] = comps
    if o.children:
        out["children"] = [_object(ch, file_root, scope) for ch in o.children]
    return out


def _instance(p, file_root, scope):
    out = {"prefab": p.file}
    if p.name != p.template.name or p.named:
        out["name"] = p.name
    if p.tag:
        out["tag"] = p.tag
    if p.active_override is not None:
        out["active"] = p.active_override
    _transform(p, out)
    # Patches written here resolve relative paths from the instance root.
    ctx = _Ctx(file_root, p, p)
    comps = []
    for cls, fields, index in p.patches:
        c = {"class": cls}
        if index is not None:
            c["index"] = index
        c["fields"] = {k: _value(v, ctx) for k, v in fields.items()}
        comps.append(c)
    for c in _components(p, ctx):  # components added on the instance root
        c["add"] = True
        comps.append(c)
    if comps:
        out["components"] = comps
    if p.overrides:
        ov = {}
        for path, patch in p.overrides.items():
            p.template.find(path)
            q = {}
            for k, v in patch.items():
                if k in ("position", "euler"):
                    q[k] = [_num(float(x)) for x in v]
                elif k == "components":
                    depth = len(path.split("/"))
                    octx = _Ctx(file_root, p, p, holder_extra=depth)
                    q[k] = [{"class": cls, **({"fields": {fk: _value(fv, octx)
                                                          for fk, fv in flds.items()}}
                                              if flds else {})}
                            for cls, flds in v]
                else:
                    q[k] = v
            ov[path] = q
        out["overrides"] = ov
    if p.children:
        # Children added on an instance also resolve relative paths from the instance root.
        out["children"] = [_object(ch, file_root, p) for ch in p.children]
    return out


def scene_json(name, roots, sky=None, materials=None):
    """The JSON of a scene file."""
    out = {"name": name}
    if sky:
        out["sky"] = sky
    if materials:
        out["materials"] = materials
    out["objects"] = [_object(r, None, None) for r in roots]
    return out


def prefab_json(root, materials=None):
    """The JSON of a prefab file (one root object)."""
    if root.parent is not None:
        raise ValueError("a prefab root has no parent")
    out = _object(root, root, root)
    if materials:
        out = dict(out)
        out["materials"] = materials
    return out


def json_text(data):
    """The text of a content file: compact JSON (no indentation, no spaces after separators),
    keys in sorted order (the order the game's reader keeps them in, so it has nothing to
    sort), one line ended by a newline. The files are generated, and the game reads them at
    every first scene load of a run: a third of the bytes is a third of the reading."""
    return json.dumps(data, separators=(",", ":"), sort_keys=True, ensure_ascii=False) + "\n"


def write_json(path, data, written):
    """Write a content file (json_text); remember the path in `written`."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json_text(data)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    written.append(path)
