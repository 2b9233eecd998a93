#!/usr/bin/env python3
"""Runs the commands of the README's code blocks as a reader would after the two set-up commands.

Each block runs in a scratch folder that sees the repository's files and has build/release/ point
at the programs of the build under test, with a home folder of its own, so no profile of the
machine is touched. A command that starts the game in a window also gets a one-frame off-screen
picture, so it needs no display and ends by itself.
"""
import argparse
import concurrent.futures
import os
import re
import shlex
import socket
import subprocess
import sys
import tempfile

SETUP_BLOCK = re.compile(r"^make (play|test)\b", re.M)
GAME = re.compile(r"^(?:[A-Z_]+=\S+\s+)*build/release/zentrafoil(\s|$)")


def blocks(readme):
    """The shell blocks (```sh); other blocks (```text) are pictures of files, not commands."""
    out, cur, shell = [], None, False
    for line in readme.splitlines():
        if line.startswith("```"):
            if cur is None:
                cur, shell = [], line[3:].strip() in ("sh", "bash", "shell", "")
            else:
                if shell:
                    out.append(cur)
                cur = None
        elif cur is not None:
            cur.append(line)
    return out


def command_of(line):
    """The line without its trailing shell comment (a '#' after a blank, outside quotes)."""
    quote = None
    for i, c in enumerate(line):
        if quote:
            if c == quote:
                quote = None
        elif c in "'\"":
            quote = c
        elif c == "#" and (i == 0 or line[i - 1].isspace()):
            return line[:i].strip()
    return line.strip()


def prepare(root, bindir, work):
    for name in ("data", "tests", "docs", "assets", "scripts"):
        os.symlink(os.path.join(root, name), os.path.join(work, name))
    os.makedirs(os.path.join(work, "build"))
    os.symlink(bindir, os.path.join(work, "build", "release"))
    os.makedirs(os.path.join(work, "home"))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# The README's server port, moved to a free one so that two test runs at once do not meet there.
README_PORT = re.compile(r"(?<=:)8470\b|(?<=--port )8470\b")


def script_for(block, work, index, have_game, port):
    lines, checks = ["cd " + shlex.quote(work), "fail=0"], []
    for n, raw in enumerate(block):
        cmd = README_PORT.sub(str(port), command_of(raw))
        if not cmd:
            continue
        if GAME.match(cmd) and not have_game:
            lines.append("echo " + shlex.quote("skipped (no window program built): " + cmd))
            continue
        if cmd.endswith("&"):
            lines.append(cmd)
            continue
        checks.append(cmd)
        run = cmd
        if GAME.match(cmd) and "--screenshot" not in cmd and "--benchmark-frames" not in cmd:
            run += " --screenshot " + shlex.quote(os.path.join(work, "window_%d_%d.png" % (index, n)))
            run += " --frames 1"
        if not cmd.startswith("kill "):
            run = "timeout -k 10 300 bash -c " + shlex.quote(run)
        lines.append("echo " + shlex.quote("$ " + cmd))
        lines.append(
            run + " >/dev/null 2>" + shlex.quote(os.path.join(work, "err")) +
            " || { echo " + shlex.quote("FAILED: " + cmd) + "; cat " + shlex.quote(os.path.join(work, "err")) +
            "; fail=$((fail+1)); }")
    lines.append("jobs -p | xargs -r kill 2>/dev/null")
    lines.append("exit $fail")
    return "\n".join(lines) + "\n", checks


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--readme", required=True)
    ap.add_argument("--bin", required=True, help="folder of the built programs")
    args = ap.parse_args()
    root = os.path.dirname(os.path.abspath(args.readme))
    with open(args.readme, encoding="utf-8") as f:
        readme = f.read()
    have_game = os.access(os.path.join(args.bin, "zentrafoil"), os.X_OK)

    found = blocks(readme)
    if not found:
        print("README: no code block found")
        print("0 passed, 1 failed")
        return 1

    def run_block(index, block):
        """(passed, failed, stdout, stderr) of one block, in a scratch folder of its own."""
        text = "\n".join(block)
        if SETUP_BLOCK.search(text):
            return 0, 0, "", ""  # the set-up commands themselves
        # The set-up builds the release programs; the README's commands name them there.
        if "build/debug/" in text:
            return 0, 1, ("FAILED: a README command names build/debug/, which the set-up does not build "
                          "for playing:\n" + text + "\n"), ""
        with tempfile.TemporaryDirectory(prefix="readme_") as work:
            prepare(root, os.path.abspath(args.bin), work)
            script, checks = script_for(block, work, index, have_game, free_port())
            env = dict(os.environ, HOME=os.path.join(work, "home"),
                       XDG_DATA_HOME=os.path.join(work, "home", "data"),
                       SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
            env.pop("ZF_CONTENT_URL", None)
            res = subprocess.run(["bash", "-c", script], env=env, capture_output=True, text=True)
            bad = res.returncode if res.returncode > 0 else 0
            return max(0, len(checks) - bad), bad, res.stdout, res.stderr[-4000:]

    # The blocks share nothing (own folder, home and port), so they run side by side; their output
    # is printed in the README's order.
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        results = list(pool.map(run_block, range(len(found)), found))
    passed = failed = 0
    for ok, bad, out, err in results:
        sys.stdout.write(out)
        sys.stderr.write(err)
        passed += ok
        failed += bad
    print("readme: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
