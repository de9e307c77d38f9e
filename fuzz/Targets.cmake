# The fuzz targets: name -> source file and the modules it links. Read by fuzz/ (which
# builds them with clang) and by tests/reliability (which runs each over its corpus in
# fuzz/corpus/<name>, with fuzz/dict/<name>.dict as the dictionary when there is one).
set(BS_FUZZ_TARGETS nrbf_stream player_record sound_recipe animator_controller)
set(BS_FUZZ_nrbf_stream_SOURCE NrbfStreamFuzz.cpp)
set(BS_FUZZ_nrbf_stream_DEPS bs_data)
set(BS_FUZZ_player_record_SOURCE PlayerRecordFuzz.cpp)
set(BS_FUZZ_player_record_DEPS bs_data)
set(BS_FUZZ_sound_recipe_SOURCE SoundRecipeFuzz.cpp)
set(BS_FUZZ_sound_recipe_DEPS bs_audio)
set(BS_FUZZ_animator_controller_SOURCE AnimatorControllerFuzz.cpp)
set(BS_FUZZ_animator_controller_DEPS bs_anim)

# The level reader is compiled into its target on its own (with the include roots of the
# battle module), so the fuzz build need not build the whole battle with clang.
if(EXISTS ${PROJECT_SOURCE_DIR}/src/battle/LevelFile.cpp)
  list(APPEND BS_FUZZ_TARGETS level_file)
  set(BS_FUZZ_level_file_SOURCE LevelFileFuzz.cpp ${PROJECT_SOURCE_DIR}/src/battle/LevelFile.cpp)
  set(BS_FUZZ_level_file_DEPS bs_storage bs_core bs_math)
  set(BS_FUZZ_level_file_INCLUDES_OF bs_battle)
endif()
