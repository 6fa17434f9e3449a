"""What the C++ registration blocks declare: class names, fields and operations.

Read straight from the sources (STUNT_REGISTER / STUNT_REGISTER_AS blocks and the reflect()
functions they call), so the generator can list every class, field or operation that the
written files use and the code does not (yet) register. The scene loader stays the judge; this
only makes the list complete in one pass instead of one load error at a time.
"""

import os
import re

_REG = re.compile(r'STUNT_REGISTER(?:_AS)?\(\s*(\w+)\s*(?:,\s*"([^"]+)")?\s*\)\s*\{')
_REFLECT_CALL = re.compile(r'(\w+)::reflect\(\s*c\s*\)')
_FIELD = re.compile(r'\bc\s*\.\s*(?:field|instance_field|static_field)\s*\(\s*"([^"]+)"')
_OP = re.compile(r'\bc\s*\.\s*op\s*\(\s*"([^"]+)"')
_BASE = re.compile(r'\bc\s*\.\s*base\s*<\s*(?:[\w:]+::)?(\w+)\s*>')
_CHAIN_FIELD = re.compile(r'\.\s*(?:field|instance_field|static_field)\s*\(\s*"([^"]+)"')
_CHAIN_OP = re.compile(r'\.\s*op\s*\(\s*"([^"]+)"')


def _block(text, start):
    """Text of the brace block whose '{' is at start."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return text[start:i + 1]
    return text[start:]


class ClassInfo:
    def __init__(self, name, cpp):
        self.name = name
        self.cpp = cpp
        self.fields = []
        self.ops = []
        self.base = None
        self.file = None


def scan(source_dirs):
    """Return {registered name: ClassInfo} for every registration under the folders."""
    texts = {}
    for d in source_dirs:
        for dirpath, _, files in os.walk(d):
            for f in files:
                if f.endswith(".cpp") or f.endswith(".h"):
                    p = os.path.join(dirpath, f)
                    with open(p, encoding="utf-8", errors="replace") as fh:
                        texts[p] = fh.read()
    reflect_bodies = {}
    helpers = {}  # registration helpers taking the builder: name -> body
    for p, t in texts.items():
        for m in re.finditer(r'void\s+(\w+)::reflect\s*\([^)]*\)\s*\{', t):
            reflect_bodies[m.group(1)] = _block(t, m.end() - 1)
        for m in re.finditer(r'\b(\w+)\s*\([^()]*ClassBuilder<[^>]*>\s*&\s*c\s*\)\s*\{', t):
            if m.group(1) not in ("reflect",):
                helpers[m.group(1)] = _block(t, m.end() - 1)
    classes = {}
    for p, t in texts.items():
        if not p.endswith(".cpp"):
            continue
        for m in _REG.finditer(t):
            cpp, name = m.group(1), m.group(2) or m.group(1)
            if cpp == "Type":
                continue  # the macro definition itself
            body = _block(t, m.end() - 1)
            for rm in _REFLECT_CALL.finditer(body):
                body += reflect_bodies.get(rm.group(1), "")
            for hm in re.finditer(r'\b(\w+)\s*\(\s*c\s*\)', body):
                body += helpers.get(hm.group(1), "")
            info = ClassInfo(name, cpp)
            info.file = p
            info.fields = _CHAIN_FIELD.findall(body)
            info.ops = _CHAIN_OP.findall(body)
            b = _BASE.search(body)
            if b:
                info.base = b.group(1)
            classes[name] = info
    by_cpp = {c.cpp: c for c in classes.values()}
    for c in classes.values():
        seen = set()
        base = c.base
        while base and base in by_cpp and base not in seen:
            seen.add(base)
            bc = by_cpp[base]
            c.fields = c.fields + [f for f in bc.fields if f not in c.fields]
            c.ops = c.ops + [o for o in bc.ops if o not in c.ops]
            base = bc.base
    return classes
