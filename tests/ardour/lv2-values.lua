-- Run by check-lv2-values.sh inside ardour7-lua: inserts the LV2 plug-in into a new session and
-- reads Ardour's controls of its parameters, sets them to other values, saves, reopens the session
-- and reads them again. Each time Ardour's controls must read the plug-in's values, each parameter
-- must show once, and the lists must offer their choices. The latency (which follows the quality
-- the plug-in runs) shows that the plug-in itself runs the values reopened.

local uri = "urn:quorvendelle:vorn"
local dir = assert(os.getenv("VORN_SESSION_DIR"), "VORN_SESSION_DIR not set")
local name = "values"
local settle_us = 500000 -- the engine runs the plug-in meanwhile, which tells Ardour its values

-- label, the plug-in's default, the value set before saving
local parameters = {
	{ "Techo", 0, -7.5 },
	{ "Modo", 0, 2 },
	{ "Suavidad", 50, 30 },
	{ "Ganancia", 0, 3 },
	{ "Calidad", 2, 4 },
	{ "Calidad render", 0, 2 },
	{ "Fase", 0, 1 },
	{ "Delta", 0, 1 },
	{ "Bypass", 0, 1 },
}

local failures = 0

-- label, number of choices Ardour must offer
local lists = { { "Modo", 4 }, { "Calidad", 9 }, { "Calidad render", 10 }, { "Fase", 2 } }

local function controls_of (processor)
	local found = {}
	local automatable = processor:to_automatable()
	for param in automatable:all_automatable_params():iter() do
		local control = automatable:automation_control(param, false)
		local label = control:desc().label
		if found[label] then
			failures = failures + 1
			print(string.format("  %s is shown twice: WRONG", label))
		end
		found[label] = control
	end
	return found
end

-- The parameter descriptors Ardour built from the plug-in's ports, by label (Lua reads scale
-- points only from the copy plugin_automation gives).
local function descriptors_of (processor)
	local found = {}
	for n = 0, 63 do -- Ardour refuses the numbers of parameters that are not inputs
		local ok, _, _, descriptor = pcall(ARDOUR.LuaAPI.plugin_automation, processor, n)
		if ok and descriptor ~= nil then found[descriptor.label] = descriptor end
	end
	return found
end

local function check_lists (processor)
	local descriptors = descriptors_of(processor)
	for _, l in ipairs(lists) do
		local descriptor = descriptors[l[1]]
		local points = descriptor and ARDOUR.LuaAPI.desc_scale_points(descriptor) or {}
		local names = {}
		for label, value in pairs(points) do names[#names + 1] = string.format("%g=%s", value, label) end
		table.sort(names, function (a, b) return tonumber(a:match("^[^=]+")) < tonumber(b:match("^[^=]+")) end)
		local ok = #names == l[2]
		if not ok then failures = failures + 1 end
		print(string.format("  %-15s choices: %s  %s", l[1], table.concat(names, " "), ok and "ok" or "WRONG"))
	end
end

local function the_plugin ()
	for route in Session:get_routes():iter() do
		local processor = route:nth_plugin(0)
		if not processor:isnil() then return processor end
	end
	return nil
end

local function check (when, column)
	local processor = the_plugin()
	local controls = controls_of(processor)
	-- the latency shows the quality the plug-in runs at, whatever the controls read
	print(string.format("%s (latency %d samples):", when, processor:signal_latency()))
	if column == 3 then check_lists(processor) end
	for _, p in ipairs(parameters) do
		local control = controls[p[1]]
		local value = control and control:get_value() or nil
		local ok = value ~= nil and math.abs(value - p[column]) < 1e-3
		if not ok then failures = failures + 1 end
		print(string.format("  %-15s plug-in %8.3f  Ardour %8s  %s", p[1], p[column], tostring(value), ok and "ok" or "WRONG"))
	end
	return processor:signal_latency()
end

local function expect_latency (latency, expected, same)
	local ok = (latency == expected) == same
	if not ok then failures = failures + 1 end
	print(string.format("  latency %d, %s %d: %s", latency, same and "as set:" or "the defaults':", expected, ok and "ok" or "WRONG"))
end

assert(AudioEngine:set_backend("JACK", "", ""), "no JACK backend")
assert(create_session(dir, name, 48000), "could not create a session in " .. dir)
local track = Session:new_audio_track(1, 2, nil, 1, "Track", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local plugin = ARDOUR.LuaAPI.new_plugin(Session, uri, ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "Ardour does not find " .. uri .. " (LV2_PATH)")
track:add_processor_by_index(plugin, 0, nil, true)
ARDOUR.LuaAPI.usleep(settle_us)
local default_latency = check("after insert", 2)

local controls = controls_of(plugin)
for _, p in ipairs(parameters) do
	controls[p[1]]:set_value(p[3], PBD.GroupControlDisposition.NoGroup)
end
ARDOUR.LuaAPI.usleep(settle_us)
local set_latency = check("after setting the values", 3)
expect_latency(set_latency, default_latency, false)
Session:save_state("", false, false, false, false, false)
close_session()

assert(load_session(dir, name), "could not reopen the session")
ARDOUR.LuaAPI.usleep(settle_us)
expect_latency(check("after reopening the saved session", 3), set_latency, true)
close_session()

print(failures == 0 and "ARDOUR LV2 VALUES OK" or string.format("ARDOUR LV2 VALUES WRONG (%d)", failures))
