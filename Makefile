# Thin front end over CMake. `make demo` and `make test` are the two set-up commands.
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: deps demo test release testbuild clean format

deps:
	./scripts/install-deps.sh

release: deps
	cmake -S . -B build/release $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
	cmake --build build/release -j $(JOBS) --target sheafmill

demo: release
	./scripts/demo.sh build/release/Apps/Quillkit/sheafmill

testbuild: deps
	cmake -S . -B build/test $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DSHEAFMILL_SANITIZE=ON
	cmake --build build/test -j $(JOBS)

test: testbuild
	cd build/test && ctest -j $(JOBS) --output-on-failure

format:
	find Apps Common Tests -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
