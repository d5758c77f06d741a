# Kelvoranth: `make run` builds and opens the launcher, `make test` runs every test.
# Each target first installs whatever is missing (tools/setup-deps).
# `make install` (PREFIX, default /usr/local; PREFIX=~/.local for one user),
# `make uninstall` and `make package` (a .deb) put the launcher on a desktop.

FUZZ_SECONDS ?= 60
BUILD := build
PREFIX ?= /usr/local
# What the program needs, and nothing else of the build.
PROGRAM_TARGETS := kelvoranth kelvoranth_window kelvoranth_page_rest

WEB_SOURCES := $(shell find web/src web/public web/build-plugins tools/backdrop-pictures -type f 2>/dev/null) \
  $(wildcard web/index.html web/package.json web/package-lock.json web/*.config.ts web/tsconfig*.json)

.PHONY: setup page build release run install uninstall package test test-format test-cpp test-tsan test-web fuzz bench clean

setup:
	@tools/setup-deps

# The page is built before the program, which embeds it.
page: setup web/dist/index.html

web/dist/index.html: $(WEB_SOURCES) web/node_modules/.kelvoranth-lock.sha256
	cd web && npm run --silent build

$(BUILD)/%/CMakeCache.txt: CMakePresets.json
	cmake --preset $* >/dev/null

# The debug build of everything, for development.
build: page $(BUILD)/dev/CMakeCache.txt
	cmake --build --preset dev

# The optimised program alone: what a player runs, installs and packages.
release: page $(BUILD)/release/CMakeCache.txt
	cmake --build --preset release --target $(PROGRAM_TARGETS)

run: release
	ln -sfn release/src/app/kelvoranth $(BUILD)/kelvoranth
	$(BUILD)/kelvoranth

install: release
	tools/install-files install $(BUILD)/release "$(PREFIX)"

# Builds nothing: it removes what the install's file list names.
uninstall:
	@tools/install-files uninstall "$(PREFIX)"

package: release
	cd $(BUILD)/release && cpack -G DEB
	@ls $(BUILD)/release/package/*.deb

test: page test-format test-cpp test-tsan test-web

# The C++ layout (.clang-format), before anything is built: it costs seconds.
test-format: setup
	tools/check-format

test-cpp: $(BUILD)/asan/CMakeCache.txt
	cmake --build --preset asan
	ctest --preset asan

# Only the tests labelled tsan are built and run under ThreadSanitizer.
test-tsan: $(BUILD)/tsan/CMakeCache.txt
	cmake --build --preset tsan --target tsan_tests
	@# Without address-space randomisation: ThreadSanitizer refuses some kernels' mmap layouts.
	setarch $$(uname -m) -R ctest --preset tsan

test-web:
	cd web && npm run --silent lint
	cd web && npm test --silent
	cd web && npm run --silent e2e

fuzz: page $(BUILD)/fuzz/CMakeCache.txt
	cmake --build --preset fuzz
	@for target in $$(find $(BUILD)/fuzz/fuzz -type f -executable -name '*_fuzz' | sort); do \
	  name=$$(basename $$target); mkdir -p $(BUILD)/fuzz/corpus/$$name; \
	  echo "== $$name for $(FUZZ_SECONDS) s"; \
	  $$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $(BUILD)/fuzz/corpus/$$name 2>&1 | tail -n 12 || exit 1; \
	done

bench: page $(BUILD)/release/CMakeCache.txt
	cmake --build --preset release
	@for target in $$(find $(BUILD)/release/bench -type f -executable -name '*_bench' | sort); do \
	  echo "== $$(basename $$target)"; $$target || exit 1; \
	done

clean:
	rm -rf $(BUILD) web/dist
