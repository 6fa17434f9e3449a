# The two set-up commands: `make play` and `make test`. Both install the Debian packages the
# build needs (through sudo when not root), configure, build, then play or test.
BUILD ?= build
JOBS ?= $(shell nproc)
PKGS = cmake ninja-build g++ make libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev \
       libsqlite3-dev libbullet-dev libsdl2-dev libimgui-dev libgl-dev python3

.PHONY: deps configure build test play bench clean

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

clean:
	rm -rf $(BUILD)
