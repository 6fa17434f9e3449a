"""The garage in the main menu: the car-selection panel's contents, the customization panel,
the garage's car models and cameras."""


def build(ctx):
    """Fill the garage's panels of the menu (see menus.MenuCtx)."""
