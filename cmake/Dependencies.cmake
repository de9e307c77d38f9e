# ccache keeps rebuilds cheap; its cache lives outside the clone (~/.cache/ccache).
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# Debian 12 packages; see the README for the install line.
set(OpenGL_GL_PREFERENCE GLVND)
find_package(SDL2 CONFIG REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(GLEW REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_package(Bullet MODULE REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(spdlog CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)

find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h REQUIRED)
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${lib}_LIBRARY NAMES ${lib} REQUIRED)
endforeach()

# Interface targets so modules link one name and get headers as SYSTEM.
add_library(bs_bullet INTERFACE)
target_include_directories(bs_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(bs_bullet INTERFACE ${BULLET_LIBRARIES})

add_library(bs_recast INTERFACE)
target_include_directories(bs_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR}/recastnavigation)
target_link_libraries(bs_recast INTERFACE ${RECAST_DetourTileCache_LIBRARY} ${RECAST_DetourCrowd_LIBRARY}
                      ${RECAST_Detour_LIBRARY} ${RECAST_Recast_LIBRARY})

add_library(bs_tweeny INTERFACE)
target_include_directories(bs_tweeny SYSTEM INTERFACE ${TWEENY_INCLUDE_DIR})

add_library(bs_imgui INTERFACE)
target_include_directories(bs_imgui SYSTEM INTERFACE ${IMGUI_INCLUDE_DIRS} /usr/include/imgui/backends)
target_link_libraries(bs_imgui INTERFACE PkgConfig::IMGUI)

add_library(bs_stb INTERFACE)
target_include_directories(bs_stb SYSTEM INTERFACE ${STB_INCLUDE_DIRS})
