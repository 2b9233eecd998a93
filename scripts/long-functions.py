#!/usr/bin/env python3
"""Lists the functions of src/ longer than a number of lines (rough brace counting, not a parser).

  scripts/long-functions.py [--max N] [SRC_DIR]    N defaults to 80; longest first

A function's length runs from the line of its name to its closing brace. Lambdas count with the
function they sit in. Always exits 0: this is a reading aid, not a gate.
"""
import argparse
import pathlib
import re

CONTROL = {"if", "for", "while", "switch", "catch", "do", "else", "try", "return", "sizeof", "decltype"}
SCOPE_RE = re.compile(r"\b(namespace|class|struct|union|enum)\b[^()]*$|\bextern\s+\"C\"\s*$")
NAME_RE = re.compile(r"(~?[A-Za-z_]\w*(?:\s*::\s*~?[A-Za-z_]\w*)*|operator\s*[^\s(]+)\s*$")


def digit_mark(text: str, i: int) -> bool:
    """True when the quote at i separates digits (1'000, 0xFF'FF), not a character literal (U'a')."""
    j = i
    while j > 0 and (text[j - 1].isalnum() or text[j - 1] == "_"):
        j -= 1
    return j < i and text[j].isdigit() and i + 1 < len(text) and text[i + 1].isalnum()


def blank_out(text: str) -> str:
    """Replaces comments, string and character literals with spaces, keeping the line breaks."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
        elif c == "R" and i + 1 < n and text[i + 1] == '"' and (i == 0 or not text[i - 1].isalnum()):
            open_paren = text.find("(", i)
            delim = text[i + 2:open_paren]
            j = text.find(")" + delim + '"', open_paren)
            j = n if j < 0 else j + len(delim) + 2
        elif c in "\"'" and not (c == "'" and digit_mark(text, i)):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            j += 1
        else:
            out.append(c)
            i += 1
            continue
        out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
        i = j
    return "".join(out)


def matching(code: str, start: int) -> int:
    depth = 0
    for k in range(start, len(code)):
        if code[k] == "{":
            depth += 1
        elif code[k] == "}":
            depth -= 1
            if depth == 0:
                return k
    return len(code) - 1


def function_name(header: str):
    """The name of the function whose body opens after this header, or None when it is not one."""
    header = re.sub(r"\s+", " ", header).strip()
    if not header or SCOPE_RE.search(header) or "=" in header.split("(")[0]:
        return None
    # The parameter list: the first '(' at depth 0 whose match is followed by qualifiers only.
    depth, first_open = 0, -1
    for k, ch in enumerate(header):
        if ch == "(":
            if depth == 0 and first_open < 0:
                first_open = k
            depth += 1
        elif ch == ")":
            depth -= 1
    if first_open < 0:
        return None
    m = NAME_RE.search(header[:first_open])
    if not m:
        return None
    name = re.sub(r"\s+", "", m.group(1))
    return None if name.split("::")[-1] in CONTROL else name


def functions(code: str):
    """Yields (name, first line, last line) for each outermost function body in the code."""
    i, n, stmt_start = 0, len(code), 0
    while i < n:
        c = code[i]
        if c in ";}":
            stmt_start = i + 1
        elif c == "{":
            header = code[stmt_start:i]
            if SCOPE_RE.search(re.sub(r"\s+", " ", header).strip()):
                stmt_start = i + 1  # step into namespaces and classes
            else:
                name = function_name(header)
                end = matching(code, i)
                # Braces of a constructor's member initialisers are followed by ',' or the body.
                while name and code[end + 1:].lstrip()[:1] in (",", "{"):
                    nxt = code.find("{", end + 1)
                    end = matching(code, nxt)
                if name:
                    name_at = stmt_start + len(header) - len(header.lstrip())
                    yield name, code.count("\n", 0, name_at) + 1, code.count("\n", 0, end) + 1
                i, stmt_start = end + 1, end + 1
                continue
        i += 1


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--max", type=int, default=80, help="list functions longer than this many lines")
    ap.add_argument("src", nargs="?", default=str(pathlib.Path(__file__).resolve().parent.parent / "src"))
    args = ap.parse_args()
    src = pathlib.Path(args.src)
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".h", ".hpp", ".cc") or not path.is_file():
            continue
        code = blank_out(path.read_text(encoding="utf-8", errors="replace"))
        for name, first, last in functions(code):
            if last - first + 1 > args.max:
                found.append((last - first + 1, str(path.relative_to(src)), first, name))
    for length, rel, line, name in sorted(found, key=lambda f: (-f[0], f[1], f[2])):
        print(f"{length:5d}  {rel}:{line}  {name}")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
