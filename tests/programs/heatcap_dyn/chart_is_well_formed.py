"""The chart heatcap-dyn draws for the shipped example, read by an XML parser:
well-formed, with every series, its line and one marker per period, the two
legends and the axis labels, everything inside the picture.

    chart_is_well_formed.py HEATCAP_DYN EXAMPLE_FOLDER
"""

import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

SVG = "{http://www.w3.org/2000/svg}"
SERIES = ["kappa1", "kappa2", "kappa-eff", "decrement-factor", "lead-y11", "lead-y22", "delay-y12"]
LABELS = ["1 h", "2 h", "12 h", "1 d", "3 d", "7 d", "areal heat capacity κ [kJ/(m²K)]", "decrement factor f [–]", "time shift [h]",
          "period T (logarithmic scale)"]


def check(condition, what):
    if not condition:
        sys.exit("chart: " + what)


def check_chart(path, periods):
    root = ElementTree.parse(path).getroot()
    check(root.tag == SVG + "svg", f"the root of {path} is {root.tag}, not svg")
    width, height = float(root.get("width")), float(root.get("height"))
    check(root.find(SVG + "title") is not None, "no title")
    groups = {g.get("id"): g for g in root.iter(SVG + "g") if g.get("id")}
    for name in SERIES:
        check(name in groups, f"no series {name}")
        line = groups[name].find(SVG + "polyline")
        check(line is not None, f"series {name} has no line")
        points = [tuple(map(float, pair.split(","))) for pair in line.get("points").split()]
        check(len(points) == periods, f"series {name} has {len(points)} points, not {periods}")
        check(all(0 <= x <= width and 0 <= y <= height for x, y in points), f"series {name} leaves the picture")
        markers = groups[name].find(SVG + "g")
        check(markers is not None and len(markers) == periods, f"series {name} lacks its markers")
    for legend, entries in (("legend-upper", 4), ("legend-lower", 3)):
        check(legend in groups and len(groups[legend].findall(SVG + "text")) == entries, f"{legend} lacks its entries")
    texts = {"".join(text.itertext()) for text in root.iter(SVG + "text")}
    for label in LABELS:
        check(label in texts, f"no text {label!r}")


def main():
    program, example = sys.argv[1], Path(sys.argv[2])
    periods = len([line for line in (example / "PERIODS").read_text().split("\n")[1:] if line.strip()]) - 1
    with tempfile.TemporaryDirectory() as out:
        run = subprocess.run([program, str(example), "--included-rs", "0.17,0.17", "--width", "0.25", "--out", out],
                             capture_output=True, text=True)
        check(run.returncode == 0, f"heatcap-dyn ended with {run.returncode}: {run.stderr}")
        check_chart(Path(out) / "characteristics.svg", periods)
    check_chart(example / "characteristics.svg", periods)
    print(f"chart: well-formed, {len(SERIES)} series of {periods} periods")


if __name__ == "__main__":
    main()
