-- Run by check-lv2-values.sh inside ardour7-lua: inserts the LV2 plug-in into a new session and
-- reads Ardour's controls of its parameters, sets them to other values, saves, reopens the session
-- and reads them again. Each time Ardour's controls must read the plug-in's values.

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

local function controls_of (processor)
	local found = {}
	local automatable = processor:to_automatable()
	for param in automatable:all_automatable_params():iter() do
		local control = automatable:automation_control(param, false)
		found[control:desc().label] = control
	end
	return found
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
	for _, p in ipairs(parameters) do
		local control = controls[p[1]]
		local value = control and control:get_value() or nil
		local ok = value ~= nil and math.abs(value - p[column]) < 1e-3
		if not ok then failures = failures + 1 end
		print(string.format("  %-15s plug-in %8.3f  Ardour %8s  %s", p[1], p[column], tostring(value), ok and "ok" or "WRONG"))
	end
end

assert(AudioEngine:set_backend("JACK", "", ""), "no JACK backend")
assert(create_session(dir, name, 48000), "could not create a session in " .. dir)
local track = Session:new_audio_track(1, 2, nil, 1, "Track", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local plugin = ARDOUR.LuaAPI.new_plugin(Session, uri, ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "Ardour does not find " .. uri .. " (LV2_PATH)")
track:add_processor_by_index(plugin, 0, nil, true)
ARDOUR.LuaAPI.usleep(settle_us)
check("after insert", 2)

local controls = controls_of(plugin)
for _, p in ipairs(parameters) do
	controls[p[1]]:set_value(p[3], PBD.GroupControlDisposition.NoGroup)
end
ARDOUR.LuaAPI.usleep(settle_us)
Session:save_state("", false, false, false, false, false)
close_session()

assert(load_session(dir, name), "could not reopen the session")
ARDOUR.LuaAPI.usleep(settle_us)
check("after reopening the saved session", 3)
close_session()

print(failures == 0 and "ARDOUR LV2 VALUES OK" or string.format("ARDOUR LV2 VALUES WRONG (%d)", failures))
