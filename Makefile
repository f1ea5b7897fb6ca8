# Front door: `make test` builds everything and runs every test,
# `make demo` plays a night of a small BBS in build/demo.
BUILD ?= build
SAN_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)

.PHONY: all build test sanitize-test build-configs build-hardened bench demo install clean format

all: build

build:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVENOR_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

sanitize-test:
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALVENOR_SANITIZE=ON \
	  -DTALVENOR_WERROR=ON
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

# The programs in each build type, warnings as errors, without the tests
# (which run once, in build/); each in build-config/<type>.
build-configs:
	for type in Debug RelWithDebInfo Release; do \
	  cmake -S . -B build-config/$$type -G Ninja -DCMAKE_BUILD_TYPE=$$type \
	    -DTALVENOR_WERROR=ON -DTALVENOR_TESTS=OFF -DTALVENOR_BENCHMARKS=ON && \
	  cmake --build build-config/$$type -j $(JOBS) || exit 1; \
	done

# The programs with Debian's hardening flags, as a package build sets them.
build-hardened:
	CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	  cmake -S . -B build-config/hardened -G Ninja -DCMAKE_BUILD_TYPE=None \
	    -DTALVENOR_WERROR=ON -DTALVENOR_TESTS=OFF
	cmake --build build-config/hardened -j $(JOBS)

# The benchmark programs (docs/BENCHMARKS.md) into build/bin.
bench:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVENOR_WERROR=ON \
	  -DTALVENOR_BENCHMARKS=ON
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	sh demo/night.sh $(BUILD)

install: build
	cmake --install $(BUILD) --prefix $(or $(PREFIX),/usr/local)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(SAN_BUILD) build-config
