-- wrk script: every request carries the access token given in the environment.
local token = os.getenv("VELTO_BENCH_TOKEN")
wrk.headers["Authorization"] = "Bearer " .. token
