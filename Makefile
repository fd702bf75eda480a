# The two commands: `make demo` renders the tour, `make check` runs the tests.
BUILD    ?= build
# The same sources under AddressSanitizer and UndefinedBehaviorSanitizer.
ASAN_BUILD ?= build-asan
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := cmake make g++ clang lld llvm libgtest-dev libgmock-dev libbenchmark-dev \
            libpng-dev libunicorn-dev pkg-config

.PHONY: all deps build asan-build demo check bench clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Missing packages. Install them with:"; \
	    echo "  sudo apt-get install$$missing"; \
	    exit 1; \
	  fi; \
	fi

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt: | deps
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGMDRV_SANITIZE=ON

asan-build: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)

demo: build
	$(BUILD)/tools/gmhost/gmhost run examples/tour.calls --png tour.png
	@echo "Wrote $(CURDIR)/tour.png"

# The whole suite twice: the release build, then the sanitizer build.
check: build asan-build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The benchmark table (bench/scenes_bench.cpp). cairo, its second reference,
# is optional: installed here when run as root, else named; without it the
# table skips it. Configuring again finds a cairo installed since.
bench: deps
	@dpkg-query -W -f='$${Status}' libcairo2-dev 2>/dev/null | grep -q "install ok installed" || \
	if [ "$$(id -u)" = 0 ]; then \
	  echo "Installing libcairo2-dev for the cairo comparison"; \
	  (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libcairo2-dev) || \
	    echo "libcairo2-dev could not be installed: the table skips the cairo comparison"; \
	else \
	  echo "The table skips the cairo comparison; to have it, install cairo with:"; \
	  echo "  sudo apt-get install libcairo2-dev"; \
	fi
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release > /dev/null
	@echo "Building gmbench and the DOS image (log in $(BUILD)/bench-build.log)"
	@cmake --build $(BUILD) -j $(JOBS) --target gmbench dos_image > $(BUILD)/bench-build.log 2>&1 || \
	  { cat $(BUILD)/bench-build.log; exit 1; }
	$(BUILD)/bench/gmbench --table

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) tour.png
