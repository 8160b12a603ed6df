# Entry points: `make play` and `make test`. Both install missing Debian packages first: `play` only
# what the game needs, and builds only the game; `test` what the tests need, and builds everything.
BUILD ?= build
SAN_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_JOBS ?= 1
SOAK_PROGRAMS ?= 2
SOAK_GAMES ?= 12
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: play test test-whole test-sanitize sanitize-build fuzz soak build game configure deps test-deps extras-deps assets bench format format-check clean web web-test
WEB_BUILD ?= build-web

deps:
	@scripts/install-deps

test-deps:
	@scripts/install-deps --tests

extras-deps:
	@scripts/install-deps --extras

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

# Configured again, so that packages installed since (GoogleTest, a JDK) bring their targets in.
configure: test-deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

# The game's program alone: the first window does not wait for the tests and benchmarks.
game: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target vorrel

build: configure
	cmake --build $(BUILD) -j $(JOBS)

play: game
	$(BUILD)/vorrel $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS) --timeout 300

# Every test program as one process, then shuffled (ctest above runs one process per test).
test-whole: build
	JOBS=$(JOBS) scripts/run-test-programs $(BUILD)

# Leak detection is on; the suppressions (tests/lsan.supp) cover only what libdbus and the Java VM
# keep. The TLS lookups are not intercepted: with Mesa's TLS descriptors the sanitizer records bogus
# thread-local blocks, and its leak check then crashes at exit.
SAN_ENV = ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 UBSAN_OPTIONS=print_stacktrace=1

sanitize-build: extras-deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORREL_SANITIZE=ON -DVORREL_BENCH=OFF
	cmake --build $(SAN_BUILD) -j $(JOBS)

test-sanitize: sanitize-build
	cd $(SAN_BUILD) && $(SAN_ENV) ctest --output-on-failure --no-tests=error -j $(JOBS) --timeout 600
	$(SAN_ENV) JOBS=$(JOBS) RUNS=shuffled scripts/run-test-programs $(SAN_BUILD)

# libFuzzer needs clang; the build folder is its own (-O1 with line tables: quick to build, and
# stack traces name the line). FUZZ_SECONDS per target, FUZZ_JOBS at once, FUZZ_TARGETS to pick.
fuzz: extras-deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Fuzz -DCMAKE_C_FLAGS="-O1 -g1" \
		-DCMAKE_CXX_FLAGS="-O1 -g1" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
		-DVORREL_FUZZ=ON -DVORREL_TESTS=OFF -DVORREL_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	FUZZ_JOBS=$(FUZZ_JOBS) fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The built-in player's long games under AddressSanitizer with leak detection (tests/soak/soak.py).
soak: sanitize-build
	tests/soak/soak.py $(SAN_BUILD)/vorrel --programs $(SOAK_PROGRAMS) --games $(SOAK_GAMES) --jobs $(JOBS)

bench: build
	scripts/run-benchmarks $(BUILD)

# The browser version: libraries from Debian's sources (built once, kept in $(WEB_BUILD)/deps),
# then our code; the site (page, scripts, wasm, packed resources, manifest, icons, service worker)
# lands alone in $(WEB_BUILD)/site/, the build files elsewhere in $(WEB_BUILD)/.
web:
	@scripts/install-deps --web
	JOBS=$(JOBS) scripts/build-web-libs $(WEB_BUILD)/deps
	NODE_PATH=/usr/share/nodejs EM_CACHE=/usr/share/emscripten/cache emcmake cmake -S . -B $(WEB_BUILD)/cmake -G Ninja \
	  -DCMAKE_BUILD_TYPE=Release -DVORREL_WEB_PREFIX=$(abspath $(WEB_BUILD))/deps/prefix \
	  -DVORREL_WEB_OUT=$(abspath $(WEB_BUILD))/site >/dev/null
	NODE_PATH=/usr/share/nodejs EM_CACHE=/usr/share/emscripten/cache cmake --build $(WEB_BUILD)/cmake -j $(JOBS)

# Serves $(WEB_BUILD)/site/ on 127.0.0.1 and checks the game in Debian's headless Chromium.
web-test: web build
	/usr/bin/python3 tests/web/web_test.py $(WEB_BUILD) $(BUILD)/vorrel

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
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
