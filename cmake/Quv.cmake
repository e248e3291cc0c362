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
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()
