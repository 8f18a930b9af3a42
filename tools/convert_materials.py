#!/usr/bin/env python3
"""Material records of building-simulation libraries as heatcap-section
`material` statements, for `include`.

Reads Modelica records as the building libraries write them, for example

    record Brick = BuildSysPro.Utilities.Records.Solid(k=0.89, d=1920, c=790);
    record Concrete = IDEAS.Buildings.Data.Interfaces.Material(k=1.4, c=840, rho=2300);

(k or lambda the conductivity in W/(m·K), d or rho the density in kg/m³,
c the specific heat capacity in J/(kg·K)), and EnergyPlus IDF `Material,`
objects (name, roughness, thickness, conductivity, density, specific
heat, ...). Records without all three properties (Material:NoMass,
Material:AirGap, a record that only overrides other fields) are skipped
with a note on standard error.

The output starts with the source, version and licence given with
--source; every statement keeps its record's name as the source wrote it.
The values are the library's: they are no design values.

    python3 tools/convert_materials.py --source "NAME, VERSION, LICENCE" FILE... > materials.section
"""

import argparse
import re
import sys

_MODELICA_RECORD = re.compile(r"\brecord\s+(\w+)\s*=\s*[\w.]+\s*\((.*?)\)\s*(?:\"[^\"]*\"\s*)?;", re.S)
_MODELICA_FIELD = re.compile(r"\b(\w+)\s*=\s*([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)")
_ALIASES = {"k": "k", "lambda": "k", "d": "rho", "rho": "rho", "c": "c"}


def _strip_modelica_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", " ", text)


def modelica_records(text):
    """(name, k, rho, c) of every record with the three properties, and the names skipped."""
    found, skipped = [], []
    for match in _MODELICA_RECORD.finditer(_strip_modelica_comments(text)):
        values = {}
        # Only the record's own top-level arguments: drop nested modifications.
        arguments = re.sub(r"\([^()]*\)", "", match.group(2))
        for field, value in _MODELICA_FIELD.findall(arguments):
            if field in _ALIASES:
                values.setdefault(_ALIASES[field], float(value))
        if all(key in values for key in ("k", "rho", "c")):
            found.append((match.group(1), values["k"], values["rho"], values["c"]))
        else:
            skipped.append(match.group(1))
    return found, skipped


def idf_materials(text):
    """(name, k, rho, c) of every IDF `Material,` object, and the other material objects skipped."""
    text = re.sub(r"![^\n]*", "", text)
    found, skipped = [], []
    for obj in text.split(";"):
        fields = [field.strip() for field in obj.split(",")]
        kind = fields[0].lower() if fields else ""
        if kind == "material" and len(fields) >= 7:
            try:
                found.append((fields[1], float(fields[4]), float(fields[5]), float(fields[6])))
            except ValueError:
                skipped.append(fields[1])
        elif kind.startswith("material:") and len(fields) > 1:
            skipped.append(fields[1])
    return found, skipped


def statement_name(name, taken):
    """A name heatcap-section accepts: a letter first, then letters, digits, _ - and ."""
    valid = re.sub(r"[^A-Za-z0-9_.-]+", "_", name.strip()).strip("_")
    if not valid or not valid[0].isalpha():
        valid = "m_" + valid
    candidate, n = valid, 2
    while candidate in taken:
        candidate, n = f"{valid}_{n}", n + 1
    taken.add(candidate)
    return candidate


def convert(sources, source_line):
    """The text of a material file from (file name, text) pairs."""
    lines = [f"# Source: {source_line}", "# Converted by tools/convert_materials.py; the library's values, not design values."]
    taken, notes = set(), []
    for file_name, text in sources:
        is_idf = re.search(r"^\s*Material\s*,", text, re.M | re.I) is not None
        records, skipped = idf_materials(text) if is_idf else modelica_records(text)
        lines.append(f"# from {file_name}")
        for name, k, rho, c in records:
            if not (k > 0 and rho > 0 and c > 0):
                notes.append(f"{file_name}: {name}: a property is not greater than 0; skipped")
                continue
            lines.append(f"material {statement_name(name, taken)} {k:g} {rho:g} {c:g}   # {name}")
        notes.extend(f"{file_name}: {name}: without conductivity, density and specific heat; skipped" for name in skipped)
    return "\n".join(lines) + "\n", notes


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True, help='the library, its version and its licence: "NAME, VERSION, LICENCE"')
    parser.add_argument("files", nargs="+", help="Modelica (.mo) or EnergyPlus (.idf) files")
    options = parser.parse_args(argv)
    sources = []
    for name in options.files:
        with open(name, encoding="utf-8", errors="replace") as file:
            sources.append((name, file.read()))
    text, notes = convert(sources, options.source)
    sys.stdout.write(text)
    for note in notes:
        print(f"convert_materials: {note}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
