# The game's program. For now it is the headless runner:
#   stuntdrive --headless --script FILE|- [--data-dir DIR] [--seed N] [--content DIR] [--echo-log]
# It links every object module of the engine and of the game that exists, so that every
# registered component class, scene and console adapter is in it.

add_executable(stuntdrive ${CMAKE_CURRENT_LIST_DIR}/main.cpp)

stunt_object_modules_under(${PROJECT_SOURCE_DIR}/engine engine_modules)
stunt_object_modules_under(${PROJECT_SOURCE_DIR}/game game_modules)
# Modules that need a window (named *_desktop) stay out of the headless runner.
list(FILTER engine_modules EXCLUDE REGEX "_desktop$")
list(FILTER game_modules EXCLUDE REGEX "_desktop$")
# Modules can be left out of the program by hand while their area does not build or link
# (cmake -DSTUNT_APP_LEAVE_OUT="engine_x;game_.*", each a pattern of whole names); what
# depends on a module left out must go too.
set(STUNT_APP_LEAVE_OUT "" CACHE STRING "Object modules (patterns) to leave out of stuntdrive")
set(STUNT_APP_MODULES ${engine_modules} ${game_modules})
foreach(pattern ${STUNT_APP_LEAVE_OUT})
  list(FILTER STUNT_APP_MODULES EXCLUDE REGEX "^${pattern}$")
endforeach()
target_link_libraries(stuntdrive PRIVATE ${STUNT_APP_MODULES} Threads::Threads)
set_property(GLOBAL PROPERTY STUNT_APP_MODULES ${STUNT_APP_MODULES})

# main() calls into the areas it finds (preference store, scene files, platform, test track).
foreach(m engine_prefs engine_scene engine_platform engine_vehicle engine_physics)
  if(${m} IN_LIST STUNT_APP_MODULES)
    string(TOUPPER ${m} M)
    target_compile_definitions(stuntdrive PRIVATE STUNT_HAS_${M}=1)
  endif()
endforeach()
target_compile_definitions(stuntdrive PRIVATE
  STUNT_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")

# The desktop front end (window, GL drawing, SDL audio and input) when its libraries are there.
if(TARGET engine_render_gl_desktop AND TARGET engine_audio_sdl_desktop AND
   engine_render_frame IN_LIST STUNT_APP_MODULES AND engine_platform IN_LIST STUNT_APP_MODULES)
  target_sources(stuntdrive PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/desktop/desktop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktop/input.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktop/overlay.cpp)
  target_link_libraries(stuntdrive PRIVATE engine_render_gl_desktop engine_audio_sdl_desktop)
  target_compile_definitions(stuntdrive PRIVATE STUNT_HAS_DESKTOP=1)
endif()
