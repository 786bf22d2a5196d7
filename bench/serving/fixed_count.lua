-- wrk script: a fixed number of requests per thread over the paths listed in a file, each on a new
-- connection ("Connection: close", as the media server answers); then the thread stops and says so on
-- standard error so that the runner can end wrk at once. There is no response() hook: with one, wrk
-- copies every body into Lua and measures itself. A thread asks for its next request only after a
-- response, so it stops with its count done, give or take its connections still in flight.
-- Arguments: <paths file> <whole|range> <requests per thread>

local range_size = 65536
local file_size = 1048576

function init(args)
  paths = {}
  for line in io.lines(args[1]) do paths[#paths + 1] = line end
  mode = args[2]
  limit = tonumber(args[3])
  sent = 0
end

function request()
  sent = sent + 1
  if sent == limit + 1 then
    io.stderr:write("thread done\n")
    io.stderr:flush()
    wrk.thread:stop()
  end
  local headers = { ["Connection"] = "close" }
  if mode == "range" then
    local start = ((sent * 7) % (file_size / range_size)) * range_size
    headers["Range"] = "bytes=" .. start .. "-" .. (start + range_size - 1)
  end
  return wrk.format("GET", paths[(sent % #paths) + 1], headers)
end

function done(summary, latency, requests)
  local errors = summary.errors
  io.write(string.format(
    '{"requests":%d,"durationUs":%d,"p50Us":%d,"p99Us":%d,"socketErrors":%d,"wrongStatus":%d}\n',
    summary.requests, summary.duration, latency:percentile(50), latency:percentile(99),
    errors.connect + errors.read + errors.write + errors.timeout, errors.status))
end
