# The two set-up commands: `make play` and `make test`. Both install the Debian packages the
# build needs (through sudo when not root), configure, build, then play or test.
BUILD ?= build
JOBS ?= $(shell nproc)
PKGS = cmake ninja-build g++ make libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev \
       libsqlite3-dev libbullet-dev libsdl2-dev libimgui-dev libgl-dev python3 \
       libepoxy-dev libstb-dev pkg-config fonts-dejavu-core xvfb xauth libgl1-mesa-dri

SAN_BUILD ?= build-sanitize
# Leaks are checked; any sanitizer report ends the program with a failure.
SAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1 \
          UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
          LSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitize/lsan.supp:print_suppressions=0
SEEDS ?= 50
FRAMES ?= 5000
FIRST_SEED ?= 1

.PHONY: deps configure build test play bench clean test-sanitize monkey test-long screenshots levels

deps:
	@missing=""; \
	for p in $(PKGS); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO=sudo; fi; \
	  $$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y $$missing; \
	fi

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Only the game binary: a newcomer's first `make play` does not wait for the tests.
play: configure
	cmake --build $(BUILD) -j $(JOBS) --target stuntdrive
	@sh tools/play.sh $(BUILD)

# Every benchmark, REPS interleaved repetitions each; prints the table of figures and targets.
REPS ?= 5
bench: build
	@python3 tools/bench_table.py $(BUILD) --reps $(REPS)

# The pictures in docs/images (shown in the README), taken in the real window under Xvfb.
screenshots: build
	@sh tools/screenshots.sh $(BUILD)

# The level report: the bot plays every level with three cars and rewrites docs/levels.md.
levels: build
	$(BUILD)/tests/game/bot/level_report --cars 0,9,18 --jobs $(JOBS) --markdown docs/levels.md

# The whole suite again on the sanitizer build, in its own folder.
test-sanitize: deps
	@test -f $(SAN_BUILD)/build.ninja || cmake -S . -B $(SAN_BUILD) -G Ninja -DSTUNTDRIVE_SANITIZE=ON
	$(SAN_ENV) cmake --build $(SAN_BUILD) -j $(JOBS)
	$(SAN_ENV) ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

# The seeded monkey: SEEDS seeds from FIRST_SEED, FRAMES frames each, over every scene.
monkey: build
	$(BUILD)/tools/monkey/stuntdrive_monkey --seeds $(SEEDS) --first-seed $(FIRST_SEED) \
	  --frames $(FRAMES) --jobs $(JOBS) --way-on --out $(BUILD)/monkey

# The long runs: 2,000 SIGKILLs of a writing game, and 1,000 monkey seeds of 10,000 frames.
test-long: build
	$(BUILD)/tests/prefs/test_prefs --gtest_also_run_disabled_tests --gtest_filter='*LongKill*'
	$(BUILD)/tools/monkey/stuntdrive_monkey --seeds 1000 --frames 10000 --jobs $(JOBS) --way-on \
	  --out $(BUILD)/monkey

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
