# The two commands of the README: `make play` and `make test`. Both do all set-up.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
BALANCE_RUNS ?= 200
BALANCE_JOBS ?= 4
BALANCE_BOTS ?= goal best random

KILLS ?= 200

.PHONY: deps build test test-times play release bench fuzz-smoke format clean balance kill-test

deps:
	@scripts/install-deps

build: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

test: build
	@ctest --preset debug -j $(JOBS)

# What `make test` costs on a fresh clone of this checkout (CPU of the build and the tests, the
# slowest tests and compile steps). TIMES_JOBS=4 by default; TWO_CORE=1 adds the two-core wall time.
TIMES_JOBS ?= 4
test-times:
	@JOBS=$(TIMES_JOBS) scripts/test-times $(if $(TWO_CORE),--two-core)

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: release
	@if [ -x build/release/zentrafoil ]; then build/release/zentrafoil $(ARGS); \
	else echo "The desktop window is not built yet; the headless simulator is build/release/zentrafoil-sim."; fi

# Every benchmark program of the release build, then the table of figures against their goals
# (bench/figures.py; BENCH_FULL=1 plays the whole 9,604 runs instead of a share of them).
bench: release
	@python3 bench/figures.py build/release

fuzz-smoke: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@mkdir -p build/fuzz/corpus
	@for f in build/fuzz/fuzz_*; do n=$$(basename $$f); n=$${n#fuzz_}; echo "== $$n"; \
	  mkdir -p build/fuzz/corpus/$$n fuzz/seeds/$$n; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=0 build/fuzz/corpus/$$n fuzz/seeds/$$n || exit 1; done

# The game killed at random points during saves and purchases, KILLS times (the test suite runs 40).
kill-test: build
	@ZF_KILLS=$(KILLS) build/debug/test_profile --gtest_filter='ProfileKill.*'

# Every built-in level played by the simulator's three bots, level by level in parallel; the
# table goes to data/levels/BALANCE.md, the difficulty curve to data/levels/balance.png.
balance: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target zentrafoil-sim
	@rm -rf build/balance && mkdir -p build/balance/goal build/balance/best build/balance/random
	@python3 scripts/balance.py levels $(BALANCE_BOTS) | xargs -P $(BALANCE_JOBS) -n 3 sh -c \
	  'build/release/zentrafoil-sim play "$$0" --level "$$1" --runs $(BALANCE_RUNS) --bot "$$2" --json \
	  > build/balance/$$2/$$1.json || exit 255'
	@python3 scripts/balance.py report build/balance data/levels/BALANCE.md data/levels/balance.png

format:
	@find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	@rm -rf build

# The pictures in docs/screenshots/, from the release game off-screen, each with a fresh profile.
.PHONY: screenshots
screenshots: release
	@mkdir -p docs/screenshots
	@d=$$(mktemp -d) && build/release/zentrafoil --data-dir $$d --level data/levels/demo/specials_lines.json \
	  --script docs/screenshots/board.txt --screenshot docs/screenshots/board.png >/dev/null; s=$$?; rm -rf $$d; exit $$s
	@d=$$(mktemp -d) && build/release/zentrafoil --data-dir $$d --level data/levels/demo/specials_colour.json \
	  --script docs/screenshots/win.txt --screenshot docs/screenshots/win.png >/dev/null; s=$$?; rm -rf $$d; exit $$s
	@d=$$(mktemp -d) && build/release/zentrafoil --data-dir $$d --level data/levels/demo/tutorial_basic.json \
	  --script docs/screenshots/tutorial.txt --screenshot docs/screenshots/tutorial.png >/dev/null; s=$$?; rm -rf $$d; exit $$s
	@d=$$(mktemp -d) && build/release/zentrafoil --data-dir $$d --level data/levels/demo/duel_gentle.json \
	  --script docs/screenshots/duel.txt --screenshot docs/screenshots/duel.png >/dev/null; s=$$?; rm -rf $$d; exit $$s
	@for shot in lose:tests/fixtures/levels/sim_line3.json leave:data/levels/demo/specials_lines.json:--lives \
	  map:tests/fixtures/levels/sim_line3.json store:tests/fixtures/levels/sim_line3.json; do \
	  name=$${shot%%:*}; rest=$${shot#*:}; level=$${rest%%:*}; opt=$${rest#$$level}; opt=$${opt#:}; \
	  d=$$(mktemp -d); build/release/zentrafoil --data-dir $$d --level $$level $$opt \
	    --script docs/screenshots/$$name.txt \
	    --screenshot docs/screenshots/$$name.png >/dev/null; s=$$?; rm -rf $$d; [ $$s -eq 0 ] || exit $$s; done
	@d=$$(mktemp -d) && build/release/zentrafoil --data-dir $$d --level-number 8 \
	  --script docs/screenshots/sugar.txt --screenshot docs/screenshots/sugar.png >/dev/null; s=$$?; rm -rf $$d; exit $$s
	@for lang in Korean:ko German:de; do code=$${lang#*:}; lang=$${lang%%:*}; \
	  for shot in map:map_lang:tests/fixtures/levels/sim_line3.json win:win:data/levels/demo/specials_colour.json; do \
	  name=$${shot%%:*}; rest=$${shot#*:}; script=$${rest%%:*}; level=$${rest#*:}; d=$$(mktemp -d); \
	  build/release/zentrafoil --data-dir $$d --lang $$lang --level $$level --script docs/screenshots/$$script.txt \
	    --screenshot docs/screenshots/$${name}_$$code.png >/dev/null; s=$$?; rm -rf $$d; [ $$s -eq 0 ] || exit $$s; \
	  done; done
	@echo "docs/screenshots/board.png docs/screenshots/win.png docs/screenshots/tutorial.png docs/screenshots/duel.png" \
	  "docs/screenshots/lose.png docs/screenshots/leave.png docs/screenshots/map.png docs/screenshots/store.png" \
	  "docs/screenshots/sugar.png docs/screenshots/map_ko.png docs/screenshots/map_de.png" \
	  "docs/screenshots/win_ko.png docs/screenshots/win_de.png"
