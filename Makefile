# Thin front end over CMake. `make demo` and `make test` are the two set-up commands.
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: deps demo program test release testbuild deps32 test32 release32 testbuild32 fuzzbuild fuzz fuzz-long \
	clean format format-check

# The 32-bit x86 build: GCC -m32 against the i386 multiarch libraries.
TOOLCHAIN32 := -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/i386-linux-gnu.cmake

deps:
	./scripts/install-deps.sh

deps32:
	./scripts/install-deps.sh --i386

# The release program, built with the counts of a training run of its jobs (the script tells):
# the program the benchmark times.
release: deps
	JOBS=$(JOBS) ./scripts/build-release.sh build/release

# The plain Release program, built once: the program of the demo.
program: deps
	cmake -S . -B build/program $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DSHEAFMILL_TESTS=OFF
	cmake --build build/program -j $(JOBS) --target sheafmill

demo: program
	./scripts/demo.sh build/program/Apps/Quillkit/sheafmill

testbuild: deps
	cmake -S . -B build/test $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DSHEAFMILL_SANITIZE=ON
	cmake --build build/test -j $(JOBS)

test: testbuild
	cd build/test && ctest -j $(JOBS) --output-on-failure

release32: deps32
	JOBS=$(JOBS) ./scripts/build-release.sh build/release32 $(TOOLCHAIN32)

# The sanitizers and the fuzz regression replays stay off here: the 64-bit test build runs them.
testbuild32: deps32
	cmake -S . -B build/test32 $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug $(TOOLCHAIN32) \
		-DSHEAFMILL_FUZZ_REPLAYS=OFF
	cmake --build build/test32 -j $(JOBS)

test32: testbuild32
	cd build/test32 && ctest -j $(JOBS) --output-on-failure

# The libFuzzer programs of Tests/Fuzz, built by clang with the sanitizers. `make fuzz` runs each
# of them for a fixed number of inputs from a fixed seed (the same answer on every run of a
# commit); `make fuzz-long` explores for FUZZ_SECONDS in all from fresh seeds, keeping its corpus
# between runs. Both fail on any finding and print the command that replays it.
FUZZ_SECONDS ?= 1800

fuzzbuild: deps
	cmake -S . -B build/fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSHEAFMILL_FUZZ=ON -DSHEAFMILL_TESTS=OFF
	cmake --build build/fuzz -j $(JOBS) --target fuzzers

fuzz: fuzzbuild
	./scripts/run-fuzzers.sh build/fuzz fixed

fuzz-long: fuzzbuild
	./scripts/run-fuzzers.sh build/fuzz explore $(FUZZ_SECONDS)

# Every C and C++ file of the tree that git tracks or would track (build output is ignored), so
# that a new folder is covered without a change here. `make format` rewrites them after the
# committed .clang-format; `make format-check` (run by CI) fails on any file that differs.
CLANG_FORMAT ?= clang-format
FORMAT_FILES = git ls-files -z --cached --others --exclude-standard '*.c' '*.cpp' '*.h'

format:
	$(FORMAT_FILES) | xargs -0 $(CLANG_FORMAT) -i

format-check: deps
	$(FORMAT_FILES) | xargs -0 $(CLANG_FORMAT) --dry-run -Werror

clean:
	rm -rf build
