# Front door: `make test` builds everything and runs every test,
# `make demo` plays a night of a small BBS in build/demo.
BUILD ?= build
SAN_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)

.PHONY: all build test sanitize-test build-configs build-hardened bench demo install uninstall deb \
	fuzz clean format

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
CONFIGS ?= Debug RelWithDebInfo Release
build-configs:
	for type in $(CONFIGS); do \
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

# The benchmark programs (docs/BENCHMARKS.md) into build/bin, then the
# side-by-side timings of bench/run.sh (a few minutes).
bench:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVENOR_WERROR=ON \
	  -DTALVENOR_BENCHMARKS=ON
	cmake --build $(BUILD) -j $(JOBS)
	bash bench/run.sh $(BUILD)


# Only what the demo needs: the programs, the demo tool, the starter package.
demo:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVENOR_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS) --target dovrecal setup bullmake phraser talvenor-areas talvenor-base talvenor-view talvenor-demo \
	  starter_package
	sh demo/night.sh $(BUILD)

install: build
	cmake --install $(BUILD) --prefix $(or $(PREFIX),/usr/local)

# Removes what the last `make install` installed (build/install_manifest.txt).
uninstall:
	cmake --build $(BUILD) --target uninstall

# The Debian package, in $(BUILD)/deb/.
# CPack rewrites install_manifest.txt with the files it staged; keep the one
# of the last `make install` for `make uninstall`.
deb: build
	cd $(BUILD) && { ! test -f install_manifest.txt || cp install_manifest.txt install_manifest.keep; } \
	  && cpack -G DEB -B deb; status=$$?; \
	  if test -f install_manifest.keep; then mv install_manifest.keep install_manifest.txt; \
	  else rm -f install_manifest.txt; fi; exit $$status

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) build-config

# libFuzzer targets, built with clang, ASan and UBSan in build-fuzz/; each
# runs FUZZ_SECONDS from its seed corpus in fuzz/corpus/, and any finding
# fails (the input is kept in build-fuzz/findings/).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20

fuzz:
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DTALVENOR_FUZZ=ON -DTALVENOR_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	sh fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)
