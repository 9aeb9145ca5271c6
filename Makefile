# The two commands of the README: `make run` and `make test`. Both do their own set-up.
BUILD := build
JOBS := $(shell nproc)
# Each page-test file runs its own browser: half the cores keeps them from starving each other.
PAGE_JOBS := $(shell echo $$(( $$(nproc) / 2 > 0 ? $$(nproc) / 2 : 1 )))
XVFB := xvfb-run -a -s "-screen 0 1920x1080x24 -noreset"

.PHONY: setup build run install test check test-host test-page test-e2e bench

setup:
	@bash scripts/setup

build: setup
	@cmake -S . -B $(BUILD) -G "Unix Makefiles" >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The desktop program where a display is present; otherwise the browser build on 127.0.0.1.
run: build
	@if [ -n "$$DISPLAY" ] && [ -x $(BUILD)/zentrel_markup ]; then \
	  exec $(BUILD)/zentrel_markup; \
	else \
	  exec node scripts/serve.mjs; \
	fi

# The program with its desktop entry and project file type, for this user or under PREFIX.
install: build
	@bash scripts/install-desktop

check: setup
	node scripts/check-page.mjs

test-host: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-page: setup
	node --test --test-concurrency=$(PAGE_JOBS) tests/page/

test-e2e: build
	@if ls tests/e2e/*.test.mjs >/dev/null 2>&1; then \
	  $(XVFB) node --test --test-concurrency=1 tests/e2e/; \
	fi

test: check test-host test-page test-e2e

bench: build
	@for b in bench/*.mjs; do [ -e "$$b" ] && node "$$b"; done; true
