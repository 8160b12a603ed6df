# Entry points: `make play` and `make test`. Both install missing Debian packages first.
BUILD ?= build
SAN_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: play test test-whole test-sanitize fuzz build deps assets bench format format-check clean

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/vorrel $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# Every test program as one process, then shuffled (ctest above runs one process per test).
test-whole: build
	scripts/run-test-programs $(BUILD)

# Leak detection is on; the suppressions cover only what the GL driver and the Java VM keep.
SAN_ENV = ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1

test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORREL_SANITIZE=ON -DVORREL_BENCH=OFF
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && $(SAN_ENV) ctest --output-on-failure -j $(JOBS) --timeout 600
	$(SAN_ENV) scripts/run-test-programs $(SAN_BUILD)

# libFuzzer needs clang; the build folder is its own. FUZZ_SECONDS per target, FUZZ_TARGETS to pick.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
		-DCMAKE_CXX_COMPILER=clang++-14 -DVORREL_FUZZ=ON -DVORREL_TESTS=OFF -DVORREL_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

bench: build
	scripts/run-benchmarks $(BUILD)

assets:
	@scripts/install-deps --assets
	python3 tools/make_assets.py

# The tree's C++ files in the repository's style (.clang-format).
CXX_FILES = git ls-files -co --exclude-standard -- '*.cpp' '*.h'
format:
	@scripts/install-deps --format
	$(CXX_FILES) | xargs clang-format -i

format-check:
	@scripts/install-deps --format
	$(CXX_FILES) | xargs clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
