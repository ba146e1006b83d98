#!/usr/bin/env python3
"""Writes the SVG sources of the application's icons into Resources/Images/svg.

Each SVG is rendered during the build into the PNG of the same relative name (see
Resources/CMakeLists.txt). Run again after changing a drawing here.
"""
import os
import sys

WHITE = "#ffffff"
BLUE = "#00AEEF"
DARK_BLUE = "#0086b8"
INK = "#3b3b3b"
GREY = "#c8c8c8"
GREEN = "#3fd47a"
RED = "#ff5a4f"


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


def status_dot(ok):
    if ok:
        return (f'<circle cx="31" cy="31" r="7" fill="{GREEN}" stroke="{WHITE}" stroke-width="2"/>'
                f'<path d="M27.5 31 l2.5 2.5 l4.5 -5" fill="none" stroke="{WHITE}" '
                f'stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>')
    return (f'<circle cx="31" cy="31" r="7" fill="{RED}" stroke="{WHITE}" stroke-width="2"/>'
            f'<path d="M28 28 l6 6 M34 28 l-6 6" stroke="{WHITE}" stroke-width="2" '
            f'stroke-linecap="round"/>')


def cloud(ok):
    body = (f'<path d="M11 27 a6 6 0 0 1 0.5 -12 a8.5 8.5 0 0 1 16 -2.5 a6.5 6.5 0 0 1 3 12.2" '
            f'fill="none" stroke="{WHITE}" stroke-width="2.6" stroke-linecap="round" '
            f'stroke-linejoin="round"/>'
            f'<path d="M11 27 h12" stroke="{WHITE}" stroke-width="2.6" stroke-linecap="round"/>')
    return svg(40, 40, body + status_dot(ok))


def generator(ok):
    body = (f'<rect x="5" y="9" width="24" height="18" rx="3" fill="none" stroke="{WHITE}" '
            f'stroke-width="2.4"/>'
            f'<rect x="9" y="13" width="10" height="6" rx="1" fill="{WHITE}"/>'
            f'<circle cx="23.5" cy="16" r="2" fill="{WHITE}"/>'
            f'<path d="M9 23 h3 M14 23 h3" stroke="{WHITE}" stroke-width="2" '
            f'stroke-linecap="round"/>')
    return svg(40, 40, body + status_dot(ok))


def grid():
    cells = "".join(f'<rect x="{8 + 9 * c}" y="{8 + 9 * r}" width="6" height="6" rx="1.5" '
                    f'fill="{WHITE}"/>' for r in range(3) for c in range(3))
    return svg(40, 40, cells)


def user():
    return svg(40, 40, f'<circle cx="20" cy="14" r="6" fill="{WHITE}"/>'
                       f'<path d="M8 33 a12 10 0 0 1 24 0 z" fill="{WHITE}"/>')


def globe():
    return svg(40, 40,
               f'<g fill="none" stroke="{WHITE}" stroke-width="2.2">'
               f'<circle cx="20" cy="20" r="12"/>'
               f'<ellipse cx="20" cy="20" rx="5.5" ry="12"/>'
               f'<path d="M8 20 h24 M10 13.5 h20 M10 26.5 h20"/></g>')


def info():
    return svg(40, 40,
               f'<circle cx="20" cy="20" r="12" fill="none" stroke="{WHITE}" stroke-width="2.4"/>'
               f'<circle cx="20" cy="14" r="1.8" fill="{WHITE}"/>'
               f'<path d="M20 18.5 v9" stroke="{WHITE}" stroke-width="3" stroke-linecap="round"/>')


def round_button(sign, state):
    fill = {"N": BLUE, "P": DARK_BLUE, "F": BLUE, "D": GREY}[state]
    ring = (f'<circle cx="20" cy="20" r="17.5" fill="none" stroke="{INK}" stroke-width="2"/>'
            if state == "F" else "")
    mark = '<path d="M12 20 h16" />' if sign == "minus" else '<path d="M12 20 h16 M20 12 v16"/>'
    return svg(40, 40, f'<circle cx="20" cy="20" r="16" fill="{fill}"/>{ring}'
                       f'<g stroke="{WHITE}" stroke-width="3.2" stroke-linecap="round">{mark}</g>')


def triangle():
    return svg(20, 10, f'<path d="M0 0 h20 l-10 10 z" fill="{WHITE}"/>')


def module_arrow():
    return svg(20, 20, f'<path d="M4 10.5 l4 4 l8 -9" fill="none" stroke="{BLUE}" '
                       f'stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"/>')


def module(kind, colour):
    s = f'fill="none" stroke="{colour}" stroke-width="3" stroke-linecap="round" ' \
        f'stroke-linejoin="round"'
    if kind == "copy":
        body = (f'<rect x="9" y="6" width="22" height="28" rx="3" {s}/>'
                f'<path d="M17 42 h17 a3 3 0 0 0 3 -3 v-25" {s}/>'
                f'<path d="M14 14 h12 M14 20 h12 M14 26 h8" {s}/>')
    elif kind == "update":
        body = (f'<path d="M38 20 a14 14 0 0 0 -25 -6" {s}/><path d="M12 7 v8 h8" {s}/>'
                f'<path d="M10 28 a14 14 0 0 0 25 6" {s}/><path d="M36 41 v-8 h-8" {s}/>')
    elif kind == "contact":
        body = (f'<rect x="6" y="11" width="36" height="26" rx="3" {s}/>'
                f'<path d="M7 13 l17 13 l17 -13" {s}/>')
    else:  # chrono
        body = (f'<circle cx="24" cy="24" r="16" {s}/><path d="M24 14 v10 l7 5" {s}/>')
    return svg(48, 48, body)


def icons():
    base = "40x40_interface-elemente/"
    yield base + "kelvro_connected", cloud(True)
    yield base + "kelvro_disconnected", cloud(False)
    yield base + "quilo3_connected", generator(True)
    yield base + "quilo3_disconnected", generator(False)
    yield base + "menu", grid()
    yield base + "user", user()
    yield base + "language", globe()
    yield base + "info", info()
    for sign, name in (("minus", "btnMinus"), ("plus", "btnPlus")):
        for state in "NPFD":
            yield f"{base}{name}_{state}", round_button(sign, state)
    yield "triangle", triangle()
    yield "modulArrow", module_arrow()
    for kind in ("copy", "update", "contact", "chrono"):
        yield f"module/{kind}", module(kind, INK)
        yield f"module/{kind}_active", module(kind, BLUE)


def main(target):
    for name, text in icons():
        path = os.path.join(target, name + ".svg")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "Resources/Images/svg"))
