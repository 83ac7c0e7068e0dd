#!/usr/bin/python3
"""An assistive client over AT-SPI for Corvane Treatment, started on the
worked example with a dose: finds every box, list and button by its name
and role, and reads the readings as a screen reader does, each value and
sentence as text under its name."""

import sys

import pyatspi

from atspi_client import application, wait_for, walk

CONTROLS = {
    pyatspi.ROLE_TEXT: [
        "Temperature", "pH", "TDS", "TDS factor", "Calcium hardness", "M-alkalinity",
        "Target value", "Flow in cubic metres per hour", "Product strength in percent",
        "Product density in kg/L",
    ],
    # A list's name is its value on Linux; it is known by its label.
    pyatspi.ROLE_COMBO_BOX: [
        "Temperature unit", "TDS unit", "Calcium hardness unit", "M-alkalinity unit",
        "Chemical", "Target",
    ],
    pyatspi.ROLE_PUSH_BUTTON: ["Copy as table", "Save report"],
}

# What the window shows for the worked example, 25 °C, pH 7.5, TDS 500,
# hardness 200, alkalinity 150: the classic Langelier index to two decimals,
# and the Standard Methods readings as the help page's table has them.
READINGS = {
    "Langelier, sample": "0.02",
    "SI (SM), sample": "0.18",
    "CCPP, sample": "6.6",
    "AI, sample": "11.98",
    "pHeq (SM), sample": "7.35",
}


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def labels_of(node):
    """The names of the labels (not the group boxes) that label a node."""
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                target = relation.getTarget(i)
                if target.getRole() == pyatspi.ROLE_LABEL:
                    names.append(target.name)
    return names


def by_name(app, role):
    found = {}
    for node in walk(app):
        if node.getRole() == role:
            for name in labels_of(node) if role == pyatspi.ROLE_COMBO_BOX else [node.name]:
                found[name] = node
    return found


def main():
    app = wait_for(lambda: application("Corvane Treatment"), "Corvane Treatment on the bus")
    # The readings come with the window's first computation.
    labels = wait_for(lambda: (lambda found: found if "Langelier, sample" in found else None)(
        by_name(app, pyatspi.ROLE_LABEL)), "the readings' labels")
    for role, names in CONTROLS.items():
        found = by_name(app, role)
        missing = [name for name in names if name not in found]
        if missing:
            sys.exit(f"{pyatspi.Role(role)} not found by name: {missing}; found {sorted(found)}")

    for name, expected in READINGS.items():
        shown = text_of(labels[name])
        if shown != expected:
            sys.exit(f"{name} reads {shown!r}, expected {expected!r}")
    words = text_of(labels["Langelier, sample, reading"])
    if "scale-forming" not in words:
        sys.exit(f"the Langelier index's words read {words!r}")
    dose = text_of(labels["Dose"])
    if "mg/L of NaOH" not in dose:
        sys.exit(f"the dose reads {dose!r}")
    print(f"{sum(map(len, CONTROLS.values()))} controls found by name and role; "
          f"{len(READINGS)} readings, their words and the dose read as text")


if __name__ == "__main__":
    main()
