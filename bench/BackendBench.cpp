// Signing cost per back-end request: key order by the root collation, the
// signing text and its MD5.
#include <benchmark/benchmark.h>

#include "game/backend/RequestSigning.h"

namespace {

const char* kSecret = "a2d3f7e647b1c9540c8293958d869c45";

// The parameters are built once before the loop, so an iteration times SignRequest alone, and
// DoNotOptimize keeps its result from being thrown away.
void BM_SignKeepAlive(benchmark::State& state) {
  vexel::RequestParams p{{"requestCode", "32"}, {"token", "tok1001"}, {"id", "1001"}};
  for (auto _ : state) benchmark::DoNotOptimize(vexel::SignRequest(p, kSecret));
}
BENCHMARK(BM_SignKeepAlive);

// Eleven parameters against the three of the keep-alive, with longer values and one empty, so the
// two results together show how the cost grows with the size of the request.
void BM_SignLogin(benchmark::State& state) {
  vexel::RequestParams p{{"v", "2.7.0"},      {"b", "1079"},        {"uid", "mob@ba1e39a3d12767c556d299f2250fb153"},
                         {"pt", "Android"},   {"sn", "mobile"},     {"snt", "mobile"},
                         {"sex", "0"},        {"age", "0"},         {"session_key", ""},
                         {"secret", "UGh9QGujLwFlMzB7SHA2GPuyOsXhKDE="}, {"requestCode", "1"}};
  for (auto _ : state) benchmark::DoNotOptimize(vexel::SignRequest(p, kSecret));
}
BENCHMARK(BM_SignLogin);

}  // namespace
