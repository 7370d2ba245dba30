# The front door; CMake is the build.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_ARGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
export QT_QPA_PLATFORM ?= offscreen

.PHONY: all setup configure build run test test-sanitize fuzz snapshot clean

all: build

setup:
	@scripts/setup

$(BUILD)/build.ninja: CMakeLists.txt
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS) >/dev/null

configure: setup $(BUILD)/build.ninja

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/make-run-folder
	cd run && QT_QPA_PLATFORM= ../$(BUILD)/bin/cantorix

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	@$(MAKE) --no-print-directory test BUILD=build-sanitize \
	  CMAKE_ARGS="-DCMAKE_BUILD_TYPE=Debug -DCANTORIX_SANITIZE=ON -DCANTORIX_BENCH=OFF"

# The picture of the sample page shown in the README.
snapshot: build
	@mkdir -p docs
	$(BUILD)/bin/cantorix-snapshot examples/SAMPLE01.TXT docs/sample.png

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz

# Runs every fuzz target for FUZZ_SECONDS from a seed corpus made of tests/data; FUZZ_PARALLEL=1 runs
# them all at once, one core each.
FUZZ_SECONDS ?= 60
FUZZ_PARALLEL ?= 0
fuzz: setup
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DCANTORIX_FUZZ=ON -DCANTORIX_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target $$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$$//' | tr '\n' ' ')
	@FUZZ_PARALLEL=$(FUZZ_PARALLEL) scripts/run-fuzzers build-fuzz/bin $(FUZZ_SECONDS)
