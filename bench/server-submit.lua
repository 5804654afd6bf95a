-- wrk script: POSTs one daily run again and again, each time under a new player key, so every request
-- is verified in full and stored. The body file holds the JSON with the key "@KEY@" to be replaced.
local counter = 0
local thread_id = 0
local prefix, suffix

function setup(thread)
  thread_id = thread_id + 1
  thread:set("id", thread_id)
end

function init(args)
  local f = assert(io.open(args[1], "rb"))
  local body = f:read("*a")
  f:close()
  local at = assert(body:find("@KEY@", 1, true))
  prefix = body:sub(1, at - 1)
  suffix = body:sub(at + 5)
  wrk.method = "POST"
  wrk.headers["Content-Type"] = "application/json"
end

function request()
  counter = counter + 1
  local key = string.format("load%04d%08d%s", id, counter, string.rep("k", 32))
  return wrk.format(nil, wrk.path, nil, prefix .. key .. suffix)
end

function done(summary, latency, requests)
  io.write(string.format("non-2xx or socket errors: status %d, connect %d, read %d, timeout %d\n",
    summary.errors.status, summary.errors.connect, summary.errors.read, summary.errors.timeout))
end
