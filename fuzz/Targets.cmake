# The fuzz targets: name -> source file and the modules it links. Read by fuzz/ (which
# builds them with clang) and by tests/reliability (which runs each over its corpus in
# fuzz/corpus/<name>, with fuzz/dict/<name>.dict as the dictionary when there is one).
set(BS_FUZZ_TARGETS nrbf_stream player_record sound_recipe animator_controller menu_data)
set(BS_FUZZ_nrbf_stream_SOURCE NrbfStreamFuzz.cpp)
set(BS_FUZZ_nrbf_stream_DEPS bs_data)
set(BS_FUZZ_player_record_SOURCE PlayerRecordFuzz.cpp)
set(BS_FUZZ_player_record_DEPS bs_data)
set(BS_FUZZ_sound_recipe_SOURCE SoundRecipeFuzz.cpp)
set(BS_FUZZ_sound_recipe_DEPS bs_audio)
set(BS_FUZZ_animator_controller_SOURCE AnimatorControllerFuzz.cpp)
set(BS_FUZZ_animator_controller_DEPS bs_anim)
# The menu's data files go through the checked JSON reader of the storage module.
set(BS_FUZZ_menu_data_SOURCE MenuDataFuzz.cpp)
set(BS_FUZZ_menu_data_DEPS bs_storage bs_core bs_math nlohmann_json::nlohmann_json)
# With the menu's own readers, each compiled in on its own like the level reader below.
foreach(reader map/CityData map/MapData economy/ShopData)
  get_filename_component(module ${reader} DIRECTORY)
  if(EXISTS ${PROJECT_SOURCE_DIR}/src/${reader}.cpp)
    list(APPEND BS_FUZZ_menu_data_SOURCE ${PROJECT_SOURCE_DIR}/src/${reader}.cpp)
    list(APPEND BS_FUZZ_menu_data_INCLUDES_OF bs_${module})
  endif()
endforeach()
if(BS_FUZZ_menu_data_INCLUDES_OF)
  list(REMOVE_DUPLICATES BS_FUZZ_menu_data_INCLUDES_OF)
endif()

# The level reader is compiled into its target on its own (with the include roots of the
# battle module), so the fuzz build need not build the whole battle with clang.
if(EXISTS ${PROJECT_SOURCE_DIR}/src/battle/LevelFile.cpp)
  list(APPEND BS_FUZZ_TARGETS level_file)
  set(BS_FUZZ_level_file_SOURCE LevelFileFuzz.cpp ${PROJECT_SOURCE_DIR}/src/battle/LevelFile.cpp)
  set(BS_FUZZ_level_file_DEPS bs_storage bs_core bs_math)
  set(BS_FUZZ_level_file_INCLUDES_OF bs_battle)
endif()

# The replay reader alone, for the same reason.
if(EXISTS ${PROJECT_SOURCE_DIR}/src/session/ReplayFile.cpp)
  list(APPEND BS_FUZZ_TARGETS replay_file)
  set(BS_FUZZ_replay_file_SOURCE ReplayFileFuzz.cpp ${PROJECT_SOURCE_DIR}/src/session/ReplayFile.cpp)
  set(BS_FUZZ_replay_file_DEPS bs_storage bs_input bs_core bs_math nlohmann_json::nlohmann_json)
  set(BS_FUZZ_replay_file_INCLUDES_OF bs_session)
endif()
