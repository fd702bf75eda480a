# The two commands: `make demo` renders the tour, `make check` runs the tests.
BUILD    ?= build
# The same sources under AddressSanitizer and UndefinedBehaviorSanitizer.
ASAN_BUILD ?= build-asan
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
# CMake's own makefiles run beneath this one: no "Entering directory" lines
# from them in the log.
MAKEFLAGS += --no-print-directory
# What the build needs, one package a line: the Debian package, then how
# tools/deps.sh tells that it is there (cmd:COMMAND, pc:PKG-CONFIG-MODULE or
# h:HEADER). Every target checks them first and installs what is missing
# with apt-get when run as root; otherwise it prints the line to run.
PACKAGES :=
PACKAGES += cmake:cmd:cmake
PACKAGES += make:cmd:make
PACKAGES += g++:cmd:g++
PACKAGES += clang:cmd:clang++
PACKAGES += lld:cmd:ld.lld
PACKAGES += llvm:cmd:llvm-objcopy
PACKAGES += pkg-config:cmd:pkg-config
PACKAGES += libgtest-dev:h:gtest/gtest.h
PACKAGES += libgmock-dev:h:gmock/gmock.h
PACKAGES += libbenchmark-dev:h:benchmark/benchmark.h
PACKAGES += dosbox:cmd:dosbox
PACKAGES += libpng-dev:h:png.h
PACKAGES += libgif-dev:h:gif_lib.h
PACKAGES += libunicorn-dev:pc:unicorn
# The browser page needs emscripten to build (make web) and Debian's chromium
# for its test (make check).
WEB_PACKAGES := emscripten:cmd:emcc
CHECK_PACKAGES := chromium:cmd:chromium

.PHONY: all deps build asan-build demo check install bench clean fuzz fuzz-build fuzz-corpus web web-deps web-figures

all: build

deps:
	@sh tools/deps.sh $(PACKAGES)

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt: | deps
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGMDRV_SANITIZE=ON

asan-build: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Only what the demo needs: gmhost, and the DOS image for --backend dos.
demo: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target gmhost dos_image
	@$(BUILD)/tools/gmhost/gmhost run examples/tour.calls --png tour.png --quiet
	@echo "Wrote $(CURDIR)/tour.png"

# The browser page (web/, docs/web.md): the core and the host compiled to
# WebAssembly by emscripten, one static folder in $(WEB_BUILD)/site/.
# Debian's emscripten reads its JavaScript modules from /usr/share/nodejs,
# where only Debian's own Node.js looks without being told.
WEB_BUILD ?= build-web
WEB_ENV   := NODE_PATH=$(if $(NODE_PATH),$(NODE_PATH):)/usr/share/nodejs

web-deps:
	@sh tools/deps.sh $(WEB_PACKAGES)

$(WEB_BUILD)/CMakeCache.txt: | web-deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DGMDRV_WEB=ON

web: web-deps $(WEB_BUILD)/CMakeCache.txt
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	@echo "The page: $(CURDIR)/$(WEB_BUILD)/site/ (serve it: python3 -m http.server -d $(WEB_BUILD)/site)"

# The page's download size and time to the first picture (docs/web.md), and
# the README's screenshot of it.
web-figures: web
	@sh tools/deps.sh $(CHECK_PACKAGES)
	python3 tools/web_figures.py --site $(WEB_BUILD)/site --screenshot docs/web.png

# The whole suite twice: the release build, then the sanitizer build; the
# browser page's test runs in the first.
check: build asan-build web
	@sh tools/deps.sh $(CHECK_PACKAGES)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# gmhost, the DOS image and the host library as a CMake and pkg-config
# package (docs/api.md), into PREFIX (default /usr/local).
install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

# The benchmark table (bench/scenes_bench.cpp). cairo, its second reference,
# is optional: installed here when run as root, else named; without it the
# table skips it. Configuring again finds a cairo installed since.
bench: deps
	@pkg-config --exists cairo || \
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

# Coverage-guided fuzzing, see docs/fuzzing.md. FUZZ_MODE is native, dos or
# diff (both back ends compared); FUZZ_TIME in seconds; FUZZ_JOBS processes.
# Findings land in $(FUZZ_OUT)/findings; the grown corpus in $(FUZZ_OUT)/corpus.
FUZZ_BUILD ?= build-fuzz
FUZZ_MODE  ?= diff
FUZZ_TIME  ?= 600
FUZZ_JOBS  ?= 4
FUZZ_OUT   ?= $(FUZZ_BUILD)/run-$(FUZZ_MODE)
# With the emulator, cheaper allocation bookkeeping: it allocates and frees
# on every emulated memory write (1.5 times the calls a second without the
# quarantine). The native build keeps AddressSanitizer's defaults.
ifeq ($(FUZZ_MODE),native)
FUZZ_ASAN  ?= detect_leaks=0
else
FUZZ_ASAN  ?= malloc_context_size=1:quarantine_size_mb=0:thread_local_quarantine_size_kb=0:detect_leaks=0
endif

$(FUZZ_BUILD)/CMakeCache.txt: | deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DGMDRV_SANITIZE=ON -DGMDRV_FUZZ=ON

fuzz-build: deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target gmfuzz-$(FUZZ_MODE) gmfuzz

fuzz: fuzz-build
	@mkdir -p $(FUZZ_OUT)/corpus $(FUZZ_OUT)/findings
	@rm -f $(FUZZ_OUT)/calls.txt
	cd $(FUZZ_OUT) && GMFUZZ_CALLS=$(CURDIR)/$(FUZZ_OUT)/calls.txt ASAN_OPTIONS=$(FUZZ_ASAN) \
	  UBSAN_OPTIONS=print_stacktrace=1 $(CURDIR)/$(FUZZ_BUILD)/fuzz/gmfuzz-$(FUZZ_MODE) \
	  -fork=$(FUZZ_JOBS) -ignore_crashes=1 -max_total_time=$(FUZZ_TIME) -timeout=30 -rss_limit_mb=4096 \
	  -artifact_prefix=findings/ corpus $(CURDIR)/fuzz/corpus $(CURDIR)/fuzz/findings \
	  > fuzz.log 2>&1; echo "libFuzzer exited with $$?; its log: $(FUZZ_OUT)/fuzz.log"
	@awk '{ inputs += $$2; native += $$3; dos += $$4 } END { \
	  printf "gmfuzz $(FUZZ_MODE): %d inputs, %d entry calls on native, %d on dos\n", inputs, native, dos }' \
	  $(FUZZ_OUT)/calls.txt
	@if ls $(FUZZ_OUT)/findings/* >/dev/null 2>&1; then \
	  echo "Findings (replay one with $(FUZZ_BUILD)/fuzz/gmfuzz replay FILE):"; ls $(FUZZ_OUT)/findings; exit 1; \
	else echo "No findings."; fi

# The seed corpus: the examples' call scripts as fuzz inputs.
fuzz-corpus: build
	rm -rf fuzz/corpus
	$(BUILD)/fuzz/gmfuzz seeds fuzz/corpus examples/*.calls

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD) tour.png
