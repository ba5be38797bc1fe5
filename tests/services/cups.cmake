# The private print server of the printing tests: started before them and stopped after them
# by ctest itself (a fixture), so a plain `ctest` prints for real without touching the
# system's printing. Included from tests/app/CMakeLists.txt, where the screen tests are made.
set(QVOJ_CUPS_DIR ${CMAKE_BINARY_DIR}/tests/cups)
add_test(NAME services.cups.start
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/services/cups-start.sh ${QVOJ_CUPS_DIR})
add_test(NAME services.cups.stop
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/services/cups-stop.sh ${QVOJ_CUPS_DIR})
set_tests_properties(services.cups.start PROPERTIES FIXTURES_SETUP qvoj_cups LABELS services)
set_tests_properties(services.cups.stop PROPERTIES FIXTURES_CLEANUP qvoj_cups LABELS services)

# The tests that print; they share the one queue, so they take turns.
foreach(test app.CupsPrinterTest)
  if(TEST ${test})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
      "CUPS_SERVER=${QVOJ_CUPS_DIR}/cups.sock" "QVOJ_CUPS_CAPTURE=${QVOJ_CUPS_DIR}/capture")
    set_property(TEST ${test} PROPERTY FIXTURES_REQUIRED qvoj_cups)
    set_property(TEST ${test} PROPERTY RESOURCE_LOCK qvoj_cups)
    set_property(TEST ${test} APPEND PROPERTY LABELS services)
  endif()
endforeach()
