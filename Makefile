# The README's two commands are `make run` and `make test`; the rest are their steps.
SHELL := /bin/bash
BUILD ?= build
VELTO_ENDPOINTS ?= local
JOBS ?= $(shell nproc)

.PHONY: run test build bench fuzz deps web configure clean

deps:
	@scripts/install-deps

web: deps
	VELTO_ENDPOINTS=$(VELTO_ENDPOINTS) npm run --silent build:web

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DVELTO_ENDPOINTS=$(VELTO_ENDPOINTS) >/dev/null

build: web configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-local

test: build
	@scripts/run-tests

bench: build
	@scripts/run-bench

# libFuzzer targets, built with clang in build-fuzz/ and run FUZZ_SECONDS each; not part of test.
fuzz:
	@scripts/install-fuzz-deps
	@JOBS=$(JOBS) scripts/run-fuzz

clean:
	rm -rf $(BUILD) build-fuzz web/dist page-frame/dist
