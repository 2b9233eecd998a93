# The two commands of the README: `make play` and `make test`. Both do all set-up.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30

.PHONY: deps build test play release bench fuzz-smoke format clean

deps:
	@scripts/install-deps

build: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

test: build
	@ctest --preset debug -j $(JOBS)

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: release
	@if [ -x build/release/zentrafoil ]; then build/release/zentrafoil $(ARGS); \
	else echo "The desktop window is not built yet; the headless simulator is build/release/zentrafoil-sim."; fi

bench: release
	@for b in build/release/*_bench; do echo "== $$b"; $$b; done

fuzz-smoke: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@mkdir -p build/fuzz/corpus
	@for f in build/fuzz/fuzz_*; do n=$$(basename $$f); n=$${n#fuzz_}; echo "== $$n"; \
	  mkdir -p build/fuzz/corpus/$$n fuzz/seeds/$$n; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=0 build/fuzz/corpus/$$n fuzz/seeds/$$n || exit 1; done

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
	@echo "docs/screenshots/board.png docs/screenshots/win.png"
