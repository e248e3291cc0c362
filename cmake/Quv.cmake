# quv_library(<name> SOURCES ... DEPENDS ...): one static library per source folder,
# with the Qt headers precompiled.
function(quv_library name)
  cmake_parse_arguments(Q "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${Q_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${Q_DEPENDS})
  target_precompile_headers(${name} PRIVATE
    <QtCore/QString> <QtCore/QVariant> <QtCore/QList> <QtCore/QHash> <QtCore/QObject>)
endfunction()

# quv_test(<name> SOURCES ... DEPENDS ...): one GoogleTest executable per test folder;
# each test case runs as its own ctest test on the offscreen platform.
include(GoogleTest)
find_package(GTest REQUIRED)
function(quv_test name)
  cmake_parse_arguments(Q "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${Q_SOURCES})
  target_link_libraries(${name} PRIVATE quv_testmain ${Q_DEPENDS} GTest::gtest Qt6::Test)
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <QtCore/QString> <QtWidgets/QApplication> <QtTest/QTest>)
  if(QUV_SANITIZE)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "env;${QUV_SANITIZER_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT ${QUV_DISCOVERY_TIMEOUT}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${QUV_TEST_TIMEOUT})
endfunction()

# Under QUV_SANITIZE every test, and the listing of its cases, runs with the sanitizers'
# options (through the target's emulator, which ctest puts before both): the first report
# ends the process; leaks and reports inside Qt and the system's libraries are suppressed as
# tests/sanitizers/*.supp say. The sanitized programs run slower: longer time limits.
if(QUV_SANITIZE)
  set(sanitizers ${PROJECT_SOURCE_DIR}/tests/sanitizers)
  set(QUV_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1"
    "LSAN_OPTIONS=suppressions=${sanitizers}/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${sanitizers}/ubsan.supp")
  set(QUV_DISCOVERY_TIMEOUT 120)
  set(QUV_TEST_TIMEOUT 1800)
else()
  set(QUV_DISCOVERY_TIMEOUT 5)
  set(QUV_TEST_TIMEOUT 600)
endif()
