"""The rewards, profile and settings of the main menu: the reward calendar and its count-down,
the profile panel, the settings panel and the sky."""


def build(ctx):
    """Fill the rewards, profile and settings panels of the menu (see menus.MenuCtx)."""
