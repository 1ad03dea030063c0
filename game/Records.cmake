# The player's records: plain C++ and POSIX, no Qt; also built alone for
# the fuzz targets.
add_library(records STATIC ${CMAKE_CURRENT_LIST_DIR}/Records.h ${CMAKE_CURRENT_LIST_DIR}/Records.cpp)
target_include_directories(records PUBLIC ${TAMBLOX_SOURCE_ROOT})
target_link_libraries(records PUBLIC rules)
