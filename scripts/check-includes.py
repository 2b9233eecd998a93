#!/usr/bin/env python3
"""Checks that each folder of src/ includes only the folders it may (the README's layout section).

  scripts/check-includes.py [SRC_DIR]     exit 0 when every include is allowed, 1 otherwise
"""
import pathlib
import re
import sys

GAME = {"board", "session", "pieces", "profile", "services"}
# folder -> the other folders of src/ its files may include
ALLOWED = {
    "engine": set(),
    **{g: {"engine"} | (GAME - {g}) for g in GAME},
    "scene": {"engine"} | GAME,
    "script": {"engine", "scene"} | GAME,
    "app": {"engine", "scene", "script"} | GAME,
    "tools/sim": {"engine", "scene", "script"} | GAME,
    "tools/server": {"engine"},
}


def folder_of(rel: str) -> str:
    parts = rel.split("/")
    return "/".join(parts[:2]) if parts[0] == "tools" and len(parts) > 2 else parts[0]


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    known = {folder_of(str(p.relative_to(src))) for p in src.rglob("*") if p.is_file()}
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        own = folder_of(str(path.relative_to(src)))
        if own not in ALLOWED:
            problems.append(f"{path.relative_to(src)}: the folder {own} has no include rule")
            continue
        for n, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if not m or "/" not in m.group(1):
                continue
            other = folder_of(m.group(1))
            if other == own or other not in known:
                continue
            if other not in ALLOWED[own]:
                problems.append(f"{path.relative_to(src)}:{n}: {own} may not include {m.group(1)}")
    for p in problems:
        print(p)
    print(f"check-includes: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
