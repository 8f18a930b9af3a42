#!/usr/bin/env python3
"""The HTML reports of both programs as headless Chromium shows them.

Makes a report with heatcap-section (the brick wall, default periods), one
of a section with a length (the perforated block in three dimensions) and
one with heatcap-dyn (the shipped wall folder), then for each:
  - takes a screenshot at A4 proportions and checks that it is not blank:
    many distinct colours and a fair share of pixels that are not white
    (the PNG is decoded here with zlib alone);
  - dumps the DOM and checks the tables: their column heads and one row
    per period, the inline pictures, no external resources.

Usage: report_in_chromium.py HEATCAP_SECTION HEATCAP_DYN EXAMPLES_DIR
Exits 77 (skipped) when chromium is not on PATH.
"""

import html.parser
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SKIPPED = 77


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def chromium_command(chromium, profile, *arguments):
    command = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               f"--user-data-dir={profile}"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    return command + list(arguments)


def run_chromium(chromium, scratch, name, *arguments):
    profile = tempfile.mkdtemp(prefix=f"profile-{name}-", dir=scratch)
    done = subprocess.run(chromium_command(chromium, profile, *arguments), capture_output=True, timeout=180)
    if done.returncode != 0:
        fail(f"chromium {' '.join(arguments)} ended with {done.returncode}: {done.stderr.decode(errors='replace')}")
    return done.stdout.decode("utf-8", errors="replace")


def png_pixels(path):
    """The PNG's width, height and rows of (r, g, b) tuples: 8-bit RGB or RGBA, not interlaced."""
    with open(path, "rb") as png:
        data = png.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path} is not a PNG file")
    position, idat, header = 8, b"", None
    while position < len(data):
        (length,) = struct.unpack(">I", data[position:position + 4])
        kind = data[position + 4:position + 8]
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None:
        fail(f"{path} has no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        fail(f"{path}: a PNG of depth {depth}, colour type {colour}, interlace {interlace} is not decoded here")
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            up_left = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - up_left
                pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - up_left)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else up_left)
                line[x] = (line[x] + predictor) & 0xFF
            elif kind != 0:
                fail(f"{path}: unknown PNG filter {kind}")
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        previous = line
    return width, height, rows


def check_screenshot(path, least_colours):
    width, height, rows = png_pixels(path)
    if (width, height) != (1240, 1754):
        fail(f"{path}: a screenshot of {width} x {height}, not the 1240 x 1754 asked for")
    colours, inked = set(), 0
    for row in rows:
        for pixel in row:
            colours.add(pixel)
            if sum(pixel) < 3 * 230:
                inked += 1
    share = inked / (width * height)
    if len(colours) < least_colours:
        fail(f"{path}: only {len(colours)} distinct colours, a blank or broken page")
    if share < 0.02:
        fail(f"{path}: only {share:.1%} of the pixels are not white")
    print(f"{path}: {len(colours)} colours, {share:.1%} of the pixels inked")


class Tables(html.parser.HTMLParser):
    """The DOM's tables by id: their column heads and body rows; and the elements seen."""

    def __init__(self):
        super().__init__()
        self.tables, self.elements, self.text_of = {}, [], {}
        self._table, self._in_head, self._cell, self._row, self._id_text = None, False, None, None, []

    def handle_starttag(self, tag, attributes):
        attributes = dict(attributes)
        self.elements.append((tag, attributes))
        if tag == "br" and self._cell is not None:
            self._cell += " "
        if tag == "table":
            self._table = self.tables.setdefault(attributes.get("id", f"table-{len(self.tables)}"),
                                                 {"heads": [], "rows": []})
        elif self._table is not None:
            if tag == "thead":
                self._in_head = True
            elif tag == "tr" and not self._in_head:
                self._row = []
            elif tag in ("th", "td"):
                self._cell = ""
        if "id" in attributes:
            self._id_text.append([attributes["id"], tag, ""])

    def handle_endtag(self, tag):
        if self._id_text and self._id_text[-1][1] == tag:
            name, _, text = self._id_text.pop()
            self.text_of[name] = " ".join(text.split())
        if self._table is None:
            return
        if tag in ("th", "td") and self._cell is not None:
            cell = " ".join(self._cell.split())
            if self._in_head:
                self._table["heads"].append(cell)
            elif self._row is not None:
                self._row.append(cell)
            self._cell = None
        elif tag == "thead":
            self._in_head = False
        elif tag == "tr" and self._row is not None:
            self._table["rows"].append(self._row)
            self._row = None
        elif tag == "table":
            self._table = None

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data
        for entry in self._id_text:
            entry[2] += data


def check_dom(dom, name, periods, heads):
    tables = Tables()
    tables.feed(dom)
    for table, expected in heads.items():
        if table not in tables.tables:
            fail(f"{name}: no table '{table}' in the DOM (tables: {sorted(tables.tables)})")
        found = tables.tables[table]
        if found["heads"] != expected:
            fail(f"{name}: table '{table}' is headed {found['heads']}, expected {expected}")
        if len(found["rows"]) != len(periods):
            fail(f"{name}: table '{table}' has {len(found['rows'])} period rows, expected {len(periods)}")
        first = [row[0] for row in found["rows"]]
        if first != periods:
            fail(f"{name}: table '{table}' lists the periods {first}, expected {periods}")
        for row in found["rows"]:
            if len(row) != len(expected) or any(cell == "" for cell in row):
                fail(f"{name}: table '{table}' has a row with missing cells: {row}")
    svgs = [tag for tag, _ in tables.elements if tag == "svg"]
    if len(svgs) != 1:
        fail(f"{name}: {len(svgs)} inline pictures, expected 1")
    for tag, attributes in tables.elements:
        if tag in ("script", "link", "img", "iframe", "object", "embed"):
            fail(f"{name}: a <{tag}> element; the report must stand alone")
        for attribute in ("src", "href"):
            value = attributes.get(attribute) or ""
            if value and not value.startswith("#"):
                fail(f"{name}: <{tag} {attribute}=\"{value}\"> refers to another resource")
    return tables


def main():
    if len(sys.argv) != 4:
        fail("usage: report_in_chromium.py HEATCAP_SECTION HEATCAP_DYN EXAMPLES_DIR")
    section_program, dyn_program, examples = sys.argv[1:]
    chromium = shutil.which("chromium")
    if chromium is None:
        print("chromium is not on PATH: skipped")
        return SKIPPED

    with tempfile.TemporaryDirectory(prefix="heatcap-report-") as scratch:
        section_report = os.path.join(scratch, "brick.html")
        subprocess.run([section_program, os.path.join(examples, "brick-wall.section"), "--out",
                        os.path.join(scratch, "brick"), "--report", section_report],
                       check=True, capture_output=True)
        # A section with a length: its report with the three slices.
        solid_report = os.path.join(scratch, "block.html")
        subprocess.run([section_program, os.path.join(examples, "perforated-block-3d.section"), "--out",
                        os.path.join(scratch, "block"), "--periods", "0,3600,86400", "--cell", "0.01", "--report",
                        solid_report], check=True, capture_output=True)
        dyn_report = os.path.join(scratch, "wall.html")
        subprocess.run([dyn_program, os.path.join(examples, "wall"), "--included-rs", "0.17,0.17", "--width", "0.25",
                        "--out", scratch, "--report", dyn_report], check=True, capture_output=True)

        hours = ["1", "2", "4", "6", "8", "12", "24", "48", "72", "120", "168"]
        section_heads = {
            "admittances": ["T [h]", "|Y11| [W/(m²K)]", "Y11 lead [h]", "|Y22| [W/(m²K)]", "Y22 lead [h]",
                            "|Y12| [W/(m²K)]", "Y12 delay [h]"],
            "capacities": ["T [h]", "f [-]", "κ1 [kJ/(m²K)]", "κ2 [kJ/(m²K)]", "κ eff [kJ/(m²K)]"],
        }
        dyn_heads = {table: ["T [s]"] + heads for table, heads in section_heads.items()}
        for name, report, periods, heads, least_colours in (
                ("heatcap-section", section_report, hours, section_heads, 40),
                ("heatcap-section 3D", solid_report, ["1", "24"], section_heads, 40),
                ("heatcap-dyn", dyn_report, ["3600", "86400", "604800"], dyn_heads, 20)):
            url = "file://" + os.path.abspath(report)
            screenshot = os.path.join(scratch, f"{name}.png")
            run_chromium(chromium, scratch, name, f"--screenshot={screenshot}", "--window-size=1240,1754", url)
            check_screenshot(screenshot, least_colours)
            dom = run_chromium(chromium, scratch, name, "--dump-dom", url)
            tables = check_dom(dom, name, periods, heads)
            if name == "heatcap-section":
                title = tables.text_of.get("title", "")
                if title != "A plastered brick wall, 365 mm: the worked example of the heatcap-section guide.":
                    fail(f"{name}: the title is '{title}', not the description's first comment line")
                if "exact" not in tables.text_of.get("accuracy", "").lower():
                    fail(f"{name}: the accuracy of a layered wall does not say it is exact")
                if "surface-temperatures" not in tables.tables:
                    fail(f"{name}: no table of the surface temperatures")
            if name == "heatcap-section 3D":
                slices = [a.get("data-normal") for tag, a in tables.elements if tag == "g" and a.get("class") == "slice"]
                if slices != ["z", "x", "y"]:
                    fail(f"{name}: the picture's slices are {slices}, expected z, x and y")
                facts = tables.text_of.get("three-dimensional", "")
                if "0.125 m long (z)" not in facts or "16 × 19 × 13 cells along x, y and z" not in facts:
                    fail(f"{name}: the facts of the length are '{facts}'")
                if "surface-temperatures" not in tables.tables:
                    fail(f"{name}: no table of the surface temperatures")
            command = tables.text_of.get("command", "")
            if "--report" not in command or os.path.basename(report) not in command:
                fail(f"{name}: the command shown, '{command}', is not the one that made the report")
            print(f"{name}: the DOM holds {', '.join(sorted(heads))} with {len(periods)} period rows each")
    return 0


if __name__ == "__main__":
    sys.exit(main())
