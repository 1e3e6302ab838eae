# Every dependency comes from a Debian package (scripts/setup.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Bullet REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)

if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
endif()

# Bullet's CMake config gives variables, not targets.
add_library(bullet_deps INTERFACE)
target_include_directories(bullet_deps SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(bullet_deps INTERFACE ${BULLET_LIBRARIES})

# stb ships as headers with implementations in libstb.
add_library(stb_deps INTERFACE)
target_include_directories(stb_deps SYSTEM INTERFACE /usr/include/stb)
find_library(STB_LIB stb)
if(STB_LIB)
  target_link_libraries(stb_deps INTERFACE ${STB_LIB})
endif()

# Dear ImGui from the Debian package: headers plus a shared library.
add_library(imgui_deps INTERFACE)
target_include_directories(imgui_deps SYSTEM INTERFACE /usr/include/imgui)
find_library(IMGUI_LIB imgui)
if(IMGUI_LIB)
  target_link_libraries(imgui_deps INTERFACE ${IMGUI_LIB})
endif()

# cpp-httplib: the real HTTP peers of the tests. Debian builds it as a library whose class layout
# depends on the pkg-config defines, so take both from there.
pkg_check_modules(HTTPLIB QUIET IMPORTED_TARGET cpp-httplib)
add_library(httplib_deps INTERFACE)
if(HTTPLIB_FOUND)
  target_link_libraries(httplib_deps INTERFACE PkgConfig::HTTPLIB)
endif()
