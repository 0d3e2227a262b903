# The two commands of the README: `make run` and `make test`.
BUILD ?= build
GENERATOR := -G Ninja

.PHONY: run test bench deps clean

run:
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) --target tvrnk
	./$(BUILD)/tvrnk

test: deps
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVRNK_WERROR=ON
	cmake --build $(BUILD)
	ctest --test-dir $(BUILD) --output-on-failure --timeout 300

bench: deps
	cmake -S . -B $(BUILD)-bench $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DTVRNK_BENCH=ON -DTVRNK_TESTS=OFF
	cmake --build $(BUILD)-bench
	./$(BUILD)-bench/bench/run_benchmarks

deps:
	@scripts/install-test-deps

clean:
	rm -rf $(BUILD) $(BUILD)-*
