# The two commands a newcomer needs: `make run` and `make test`.
# gecode: the fitting solver; libxlsxwriter: workbooks; poppler-utils: tests read PDFs back;
# postgresql + libqt6sql6-psql: the server store and its tests; xdotool: real input under Xvfb;
# openbox: the window manager the real-input tests run their windows under;
# libsqlite3-dev: the engine's own busy handler, so one bound holds for a whole transaction, and the
# benchmark's floor, the same rows inserted through SQLite's C API; unzip: tests read the workbooks back;
# libzip-dev: imported .xlsx workbooks are zip archives, read with a size bound; libreoffice-calc: the
# import tests read workbooks that LibreOffice made (headless), and the workbook test prints ours as the
# office does; libpq-dev: the socket of a server connection, shut when the server stops answering, and
# COPY, which sends a timetable or a copied table in one statement; chromium: tests read the published
# web pages in a real browser, at a phone's width; python3-icalendar: the tests apply a calendar update
# over an old file with a calendar library, as a lecturer's calendar program would.
PACKAGES := cmake g++ make qt6-base-dev libqt6sql6-sqlite xvfb xauth fonts-dejavu-core \
  libgecode-dev libxlsxwriter-dev poppler-utils postgresql libqt6sql6-psql xdotool openbox libsqlite3-dev unzip \
  libzip-dev libreoffice-calc libpq-dev chromium python3-icalendar
BENCH_PACKAGES := libbenchmark-dev
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS := $(shell nproc 2>/dev/null || echo 2)
BUILD := build
ASAN_BUILD := build-asan
BIN := $(BUILD)/bin
# CI sets WERROR=ON, so that a warning fails the build there.
WERROR := OFF

.PHONY: run test build deps screenshots bench clean

# Installs only what is missing, so a second run does not touch apt at all.
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DROSTELA_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

# Only what the program needs, so a first start does not wait for the tests to compile.
run: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DROSTELA_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS) --target rostela rostela-db
	@if [ ! -e $(BIN)/rostela.mdb ]; then $(BIN)/rostela-db sample $(BIN)/rostela.mdb; fi
	$(BIN)/rostela

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DROSTELA_SANITIZE=ON -DROSTELA_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The windows paint themselves into the PNG files; Xvfb (in PACKAGES) is all it needs.
screenshots: build
	bash tools/screenshots.sh $(BIN) screenshots

# BENCH_ARGS go to rostela_bench: --literal adds the literal run (minutes), sizes may follow.
BENCH_ARGS :=
bench: build
	$(call install_missing,$(BENCH_PACKAGES))
	cmake --build $(BUILD) -j $(JOBS) --target rostela_bench rostela_bench_fit rostela_bench_edit rostela_bench_repair
	$(BUILD)/bench/rostela_bench $(BENCH_ARGS)
	$(BUILD)/bench/rostela_bench_fit
	$(BUILD)/bench/rostela_bench_edit
	$(BUILD)/bench/rostela_bench_repair

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
