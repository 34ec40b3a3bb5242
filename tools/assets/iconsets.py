"""Icon sets installed from npm (Iconify JSON), turned into SVG fragments the templates can nest."""
import json
import re
from pathlib import Path

# Catalogue `set` value -> npm package that holds it.
PACKAGES = {
    "fluent-emoji-flat": "@iconify-json/fluent-emoji-flat",
    "game-icons": "@iconify-json/game-icons",
    "openmoji": "@iconify-json/openmoji",
    "flag": "@iconify-json/flag",
    "noto": "@iconify-json/noto",
    "flat-color-icons": "@iconify-json/flat-color-icons",
    "healthicons": "@iconify-json/healthicons",
    "streamline-ultimate-color": "@iconify-json/streamline-ultimate-color",
    "streamline-freehand-color": "@iconify-json/streamline-freehand-color",
    "fxemoji": "@iconify-json/fxemoji",
    "streamline-color": "@iconify-json/streamline-color",
    "streamline-plump-color": "@iconify-json/streamline-plump-color",
    "streamline-flex-color": "@iconify-json/streamline-flex-color",
    "fluent-color": "@iconify-json/fluent-color",
    "marketeq": "@iconify-json/marketeq",
    "icon-park": "@iconify-json/icon-park",
    "mdi": "@iconify-json/mdi",
    "streamline-kameleon-color": "@iconify-json/streamline-kameleon-color",
    "streamline-sharp-color": "@iconify-json/streamline-sharp-color",
    "streamline-stickies-color": "@iconify-json/streamline-stickies-color",
    "material-symbols": "@iconify-json/material-symbols",
    "tabler": "@iconify-json/tabler",
}

# Sets drawn in one colour (their bodies use currentColor).
MONOCHROME = {"game-icons", "healthicons", "mdi", "material-symbols", "tabler"}


class IconError(Exception):
    pass


class IconSet:
    def __init__(self, name, path):
        self.name = name
        self.path = path
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        self.icons = data.get("icons", {})
        self.aliases = data.get("aliases", {})
        self.width = data.get("width", 16)
        self.height = data.get("height", 16)
        self.version = ""
        pkg = Path(path).with_name("package.json")
        if pkg.exists():
            with open(pkg, encoding="utf-8") as f:
                self.version = json.load(f).get("version", "")

    def has(self, icon):
        return icon in self.icons or icon in self.aliases

    def resolve(self, icon):
        """Body, view box and flips of an icon, following aliases."""
        flips = {"hFlip": False, "vFlip": False, "rotate": 0}
        seen = set()
        extra = {}
        while icon in self.aliases:
            if icon in seen:
                raise IconError(f"alias loop at '{icon}' in set '{self.name}'")
            seen.add(icon)
            alias = self.aliases[icon]
            for k in ("hFlip", "vFlip"):
                if alias.get(k):
                    flips[k] = not flips[k]
            flips["rotate"] += alias.get("rotate", 0)
            for k in ("left", "top", "width", "height"):
                if k in alias and k not in extra:
                    extra[k] = alias[k]
            icon = alias["parent"]
        if icon not in self.icons:
            raise IconError(f"no icon '{icon}' in set '{self.name}'")
        data = dict(self.icons[icon])
        data.update(extra)
        left = data.get("left", 0)
        top = data.get("top", 0)
        width = data.get("width", self.width)
        height = data.get("height", self.height)
        for k in ("hFlip", "vFlip"):
            if data.get(k):
                flips[k] = not flips[k]
        flips["rotate"] += data.get("rotate", 0)
        return data["body"], (left, top, width, height), flips


class IconLibrary:
    """Loads each set once, on first use."""

    def __init__(self, node_modules):
        self.node_modules = Path(node_modules)
        self._sets = {}

    def set(self, name):
        if name not in PACKAGES:
            known = ", ".join(sorted(PACKAGES))
            raise IconError(f"unknown set '{name}' (known: {known})")
        if name not in self._sets:
            path = self.node_modules / PACKAGES[name] / "icons.json"
            if not path.exists():
                raise IconError(f"set '{name}' is not installed ({path} is missing; run npm ci)")
            self._sets[name] = IconSet(name, path)
        return self._sets[name]

    def fragment(self, set_name, icon, x, y, w, h, colour=None, uid="i"):
        """A nested <svg> that draws the icon into the box, keeping its aspect ratio."""
        iset = self.set(set_name)
        body, (left, top, width, height), flips = iset.resolve(icon)
        body = _prefix_ids(body, uid)
        transforms = []
        if flips["hFlip"] or flips["vFlip"]:
            sx = -1 if flips["hFlip"] else 1
            sy = -1 if flips["vFlip"] else 1
            tx = (2 * left + width) if sx < 0 else 0
            ty = (2 * top + height) if sy < 0 else 0
            transforms.append(f"translate({tx} {ty}) scale({sx} {sy})")
        rot = flips["rotate"] % 4
        if rot:
            cx, cy = left + width / 2, top + height / 2
            transforms.append(f"rotate({rot * 90} {cx} {cy})")
        if transforms:
            body = f'<g transform="{" ".join(transforms)}">{body}</g>'
        style = f' color="{colour}"' if colour else ""
        return (f'<svg x="{x}" y="{y}" width="{w}" height="{h}" viewBox="{left} {top} {width} {height}"'
                f' preserveAspectRatio="xMidYMid meet"{style}>{body}</svg>'), (width, height)


_ID = re.compile(r'\bid="([^"]+)"')


def _prefix_ids(body, uid):
    """Gives the icon's ids a prefix so two icons in one picture never share one."""
    ids = set(_ID.findall(body))
    if not ids:
        return body
    for old in sorted(ids, key=len, reverse=True):
        new = f"{uid}-{old}"
        body = body.replace(f'id="{old}"', f'id="{new}"')
        body = body.replace(f"url(#{old})", f"url(#{new})")
        body = body.replace(f'href="#{old}"', f'href="#{new}"')
    return body
