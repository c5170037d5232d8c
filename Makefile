# Pelmar: one entry point. `make run` and `make test` set up a fresh Debian 12 machine first.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
export JOBS
BUILD := build
# The project's own Node.js, when setup had to install one (scripts/setup-node.sh), comes first.
export PATH := $(CURDIR)/.node/bin:$(PATH)

.PHONY: setup client build run test fix bench demo dev screens clean

setup:
	@scripts/setup.sh

# The interface's build output goes to dist/, which the host embeds.
client: setup
	@cd client && npx tsc -b && npx vite build --logLevel warn

build: client
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DPELMAR_BUILD_HOST=ON -DPELMAR_BUILD_SERVICE=ON -DPELMAR_SANITIZE=OFF >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@scripts/run.sh

test: build
	@scripts/test.sh

# Applies the formatters (Prettier, ESLint's fixes, clang-format); `make test` checks them first.
fix: setup
	@scripts/fix.sh

bench: build
	@scripts/bench.sh

# Interface from the development server, in the development build of the host.
dev: build
	@cmake --build $(BUILD) --target pelmar-desktop-dev -j$(JOBS)
	@scripts/dev.sh

# A picture of every built screen for review, under docs/screens/ (see client/e2e/screenshots.e2e.ts).
screens: build
	@cd client && PELMAR_SCREENSHOTS=1 npx playwright test e2e/screenshots.e2e.ts

clean:
	rm -rf $(BUILD) build-asan dist
