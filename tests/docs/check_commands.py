"""The commands of the README and of the guides in docs/, run as written.

    check_commands.py SOURCE_DIR BUILD_DIR [DOCUMENT...]

Every fenced block of a document is labelled. A `sh` block is run by bash
(set -euo pipefail) from the repository's top folder, each block on its own,
and must end with exit status 0. A `sh` block directly after a line
`<!-- not run: REASON -->` is shown, not run (it installs packages, takes
minutes, or needs the installed programs). A `text` block (output, file
contents) is never run. The commands name the programs as
build/default/src/..., so BUILD_DIR must be SOURCE_DIR/build/default.

The blocks run with a scratch HOME and a scratch TMPDIR (mktemp -d makes its
folders there), and without the folders on PATH that hold an installed
heatcap, so that a block passes only with the build's programs. The check
also fails on a fence with another label or none, a not-run marker before
anything but a sh block, a file the blocks leave in the source tree (other
than the reports examples/*/*.ERG and *.XLS of a run in an example), and a
link to a file or a heading that does not exist.

Without DOCUMENT, the documents are README.md and docs/*.md.
"""

import fnmatch
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

FENCE = re.compile(r"^(\s*)```(.*)$")
NOT_RUN = re.compile(r"^\s*<!-- not run: (\S.*?) -->\s*$")
MARKER = re.compile(r"^\s*<!--\s*not run")
LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
PROGRAMS = ("heatcap", "heatcap-section", "heatcap-dyn")
ALLOWED_OUTPUTS = ("examples/*/*.ERG", "examples/*/*.XLS")
SKIPPED_TOP = {"build", ".git", ".cache"}
BLOCK_TIMEOUT_S = 120


class Block:
    def __init__(self, document, line, label, text, not_run):
        self.document, self.line, self.label, self.text, self.not_run = document, line, label, text, not_run


def read_document(path, faults):
    """The fenced blocks of a document and the lines outside them."""
    lines = path.read_text(encoding="utf-8").split("\n")
    blocks, prose = [], []
    i = 0
    while i < len(lines):
        fence = FENCE.match(lines[i])
        if not fence:
            if MARKER.search(lines[i]) and not NOT_RUN.match(lines[i]):
                faults.append(f"{path}:{i + 1}: write the marker as '<!-- not run: REASON -->'")
            elif NOT_RUN.match(lines[i]) and not (i + 1 < len(lines) and re.match(r"^\s*```sh\s*$", lines[i + 1])):
                faults.append(f"{path}:{i + 1}: a not-run marker that does not stand directly before a sh block")
            prose.append((i + 1, lines[i]))
            i += 1
            continue
        indent, label = fence.group(1), fence.group(2).strip()
        start = i + 1
        body = []
        i += 1
        while i < len(lines) and not FENCE.match(lines[i]):
            body.append(lines[i][len(indent):] if lines[i].startswith(indent) else lines[i].lstrip())
            i += 1
        if i == len(lines):
            faults.append(f"{path}:{start}: the block is not closed")
        i += 1
        previous = lines[start - 2] if start >= 2 else ""
        not_run = NOT_RUN.match(previous)
        if label not in ("sh", "text"):
            faults.append(f"{path}:{start}: a block labelled '{label}'; label it sh (run) or text (not run)")
        blocks.append(Block(path, start, label, "\n".join(body) + "\n", not_run is not None))
    return blocks, prose


def heading_anchors(path):
    """The anchors a Markdown renderer gives the headings of a document."""
    anchors, seen, in_fence = set(), {}, False
    for line in path.read_text(encoding="utf-8").split("\n"):
        if FENCE.match(line):
            in_fence = not in_fence
            continue
        heading = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if in_fence or not heading:
            continue
        text = re.sub(r"[`*_]|\[([^\]]*)\]\([^)]*\)", r"\1", heading.group(1)).lower()
        slug = re.sub(r"[^\w\- ]", "", text).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        anchors.add(slug if count == 0 else f"{slug}-{count}")
    return anchors


def check_links(path, prose, faults):
    for number, line in prose:
        for target in LINK.findall(line):
            if re.match(r"^[a-z]+:", target):
                continue
            file_part, _, anchor = target.partition("#")
            linked = (path.parent / file_part).resolve() if file_part else path
            if not linked.exists():
                faults.append(f"{path}:{number}: a link to {file_part}, which does not exist")
            elif anchor and linked.suffix == ".md" and anchor not in heading_anchors(linked):
                faults.append(f"{path}:{number}: a link to #{anchor}, a heading {linked.name} does not have")


def snapshot(source):
    """Every file of the source tree but the build's, with its size and time."""
    files = {}
    for top in source.iterdir():
        if top.name in SKIPPED_TOP:
            continue
        paths = [top] if not top.is_dir() else [p for p in top.rglob("*") if not p.is_dir()]
        for p in paths:
            stat = p.lstat()
            files[p.relative_to(source).as_posix()] = (stat.st_size, stat.st_mtime_ns)
    return files


def path_without_installed_programs():
    kept = [d for d in os.environ.get("PATH", "").split(os.pathsep)
            if d and not any(os.path.exists(os.path.join(d, program)) for program in PROGRAMS)]
    return os.pathsep.join(kept)


def run_block(block, source, scratch, faults):
    env = dict(os.environ, HOME=str(scratch / "home"), TMPDIR=str(scratch / "tmp"),
               PATH=path_without_installed_programs())
    try:
        result = subprocess.run(["bash", "-e", "-u", "-o", "pipefail", "-c", block.text], cwd=source, env=env,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=BLOCK_TIMEOUT_S)
    except subprocess.TimeoutExpired:
        faults.append(f"{block.document}:{block.line}: the block runs longer than {BLOCK_TIMEOUT_S} s;"
                      " mark it '<!-- not run: REASON -->'")
        return
    if result.returncode != 0:
        output = (result.stdout + result.stderr).strip().split("\n")[-15:]
        faults.append(f"{block.document}:{block.line}: the block ends with exit status {result.returncode}\n"
                      + "".join(f"    {line}\n" for line in block.text.rstrip("\n").split("\n"))
                      + "  its output ends with\n" + "".join(f"    {line}\n" for line in output))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    source, build = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    if build != (source / "build" / "default").resolve():
        sys.exit(f"the documented commands name build/default/src/...; {build} is another build")
    documents = [Path(d).resolve() for d in sys.argv[3:]] or [source / "README.md",
                                                               *sorted((source / "docs").glob("*.md"))]
    faults, blocks = [], []
    for document in documents:
        found, prose = read_document(document, faults)
        blocks += found
        check_links(document, prose, faults)
    to_run = [b for b in blocks if b.label == "sh" and not b.not_run]
    if not to_run:
        faults.append("no sh block to run in " + ", ".join(str(d) for d in documents))
    if not sys.argv[3:]:
        readme = "".join(b.text for b in to_run if b.document == source / "README.md")
        for program in PROGRAMS:
            if not re.search(rf"build/default/src/{re.escape(program)}(\s|$)", readme):
                faults.append(f"{source / 'README.md'}: no block that is run calls build/default/src/{program}")

    before = snapshot(source)
    scratch = Path(tempfile.mkdtemp(prefix="heatcap-docs-"))
    try:
        for block in to_run:
            (scratch / "home").mkdir(exist_ok=True)
            (scratch / "tmp").mkdir(exist_ok=True)
            run_block(block, source, scratch, faults)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    after = snapshot(source)
    for name in sorted(set(after) - set(before) | {n for n in after if n in before and after[n] != before[n]}):
        if not any(fnmatch.fnmatch(name, pattern) for pattern in ALLOWED_OUTPUTS):
            faults.append(f"the blocks leave {name} in the source tree; write into a scratch folder")

    print(f"{len(to_run)} blocks run, {sum(b.not_run and b.label == 'sh' for b in blocks)} not run, "
          f"{sum(b.label == 'text' for b in blocks)} text blocks, in {len(documents)} documents", flush=True)
    if faults:
        sys.exit("\n".join(faults))


if __name__ == "__main__":
    main()
