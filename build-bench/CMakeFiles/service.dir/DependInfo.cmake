
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/fft/src/Aggregate.cpp" "CMakeFiles/service.dir/src/Aggregate.cpp.o" "gcc" "CMakeFiles/service.dir/src/Aggregate.cpp.o.d"
  "/work/wt/fft/src/Calculation.cpp" "CMakeFiles/service.dir/src/Calculation.cpp.o" "gcc" "CMakeFiles/service.dir/src/Calculation.cpp.o.d"
  "/work/wt/fft/src/DataBearing.cpp" "CMakeFiles/service.dir/src/DataBearing.cpp.o" "gcc" "CMakeFiles/service.dir/src/DataBearing.cpp.o.d"
  "/work/wt/fft/src/DataCache.cpp" "CMakeFiles/service.dir/src/DataCache.cpp.o" "gcc" "CMakeFiles/service.dir/src/DataCache.cpp.o.d"
  "/work/wt/fft/src/DataMotor.cpp" "CMakeFiles/service.dir/src/DataMotor.cpp.o" "gcc" "CMakeFiles/service.dir/src/DataMotor.cpp.o.d"
  "/work/wt/fft/src/DataParsing.cpp" "CMakeFiles/service.dir/src/DataParsing.cpp.o" "gcc" "CMakeFiles/service.dir/src/DataParsing.cpp.o.d"
  "/work/wt/fft/src/DataParsing_adapters.cpp" "CMakeFiles/service.dir/src/DataParsing_adapters.cpp.o" "gcc" "CMakeFiles/service.dir/src/DataParsing_adapters.cpp.o.d"
  "/work/wt/fft/src/DataParsing_averaging.cpp" "CMakeFiles/service.dir/src/DataParsing_averaging.cpp.o" "gcc" "CMakeFiles/service.dir/src/DataParsing_averaging.cpp.o.d"
  "/work/wt/fft/src/DataParsing_raw.cpp" "CMakeFiles/service.dir/src/DataParsing_raw.cpp.o" "gcc" "CMakeFiles/service.dir/src/DataParsing_raw.cpp.o.d"
  "/work/wt/fft/src/DataParsing_run.cpp" "CMakeFiles/service.dir/src/DataParsing_run.cpp.o" "gcc" "CMakeFiles/service.dir/src/DataParsing_run.cpp.o.d"
  "/work/wt/fft/src/DataParsing_status.cpp" "CMakeFiles/service.dir/src/DataParsing_status.cpp.o" "gcc" "CMakeFiles/service.dir/src/DataParsing_status.cpp.o.d"
  "/work/wt/fft/src/DataParsing_telemetry.cpp" "CMakeFiles/service.dir/src/DataParsing_telemetry.cpp.o" "gcc" "CMakeFiles/service.dir/src/DataParsing_telemetry.cpp.o.d"
  "/work/wt/fft/src/DataParsing_write.cpp" "CMakeFiles/service.dir/src/DataParsing_write.cpp.o" "gcc" "CMakeFiles/service.dir/src/DataParsing_write.cpp.o.d"
  "/work/wt/fft/src/Module.cpp" "CMakeFiles/service.dir/src/Module.cpp.o" "gcc" "CMakeFiles/service.dir/src/Module.cpp.o.d"
  "/work/wt/fft/src/ModuleWork.cpp" "CMakeFiles/service.dir/src/ModuleWork.cpp.o" "gcc" "CMakeFiles/service.dir/src/ModuleWork.cpp.o.d"
  "/work/wt/fft/src/ModuleWork_gateways.cpp" "CMakeFiles/service.dir/src/ModuleWork_gateways.cpp.o" "gcc" "CMakeFiles/service.dir/src/ModuleWork_gateways.cpp.o.d"
  "/work/wt/fft/src/ModuleWork_modules.cpp" "CMakeFiles/service.dir/src/ModuleWork_modules.cpp.o" "gcc" "CMakeFiles/service.dir/src/ModuleWork_modules.cpp.o.d"
  "/work/wt/fft/src/PrintLog.cpp" "CMakeFiles/service.dir/src/PrintLog.cpp.o" "gcc" "CMakeFiles/service.dir/src/PrintLog.cpp.o.d"
  "/work/wt/fft/src/Status.cpp" "CMakeFiles/service.dir/src/Status.cpp.o" "gcc" "CMakeFiles/service.dir/src/Status.cpp.o.d"
  "/work/wt/fft/src/Visualization.cpp" "CMakeFiles/service.dir/src/Visualization.cpp.o" "gcc" "CMakeFiles/service.dir/src/Visualization.cpp.o.d"
  "/work/wt/fft/src/func/settings_text.cpp" "CMakeFiles/service.dir/src/func/settings_text.cpp.o" "gcc" "CMakeFiles/service.dir/src/func/settings_text.cpp.o.d"
  "/work/wt/fft/src/func/time_text.cpp" "CMakeFiles/service.dir/src/func/time_text.cpp.o" "gcc" "CMakeFiles/service.dir/src/func/time_text.cpp.o.d"
  "/work/wt/fft/src/message_notices.cpp" "CMakeFiles/service.dir/src/message_notices.cpp.o" "gcc" "CMakeFiles/service.dir/src/message_notices.cpp.o.d"
  "/work/wt/fft/src/service/command_line.cpp" "CMakeFiles/service.dir/src/service/command_line.cpp.o" "gcc" "CMakeFiles/service.dir/src/service/command_line.cpp.o.d"
  "/work/wt/fft/src/service/host_address.cpp" "CMakeFiles/service.dir/src/service/host_address.cpp.o" "gcc" "CMakeFiles/service.dir/src/service/host_address.cpp.o.d"
  "/work/wt/fft/src/service/log_names.cpp" "CMakeFiles/service.dir/src/service/log_names.cpp.o" "gcc" "CMakeFiles/service.dir/src/service/log_names.cpp.o.d"
  "/work/wt/fft/src/service/loop_clocks.cpp" "CMakeFiles/service.dir/src/service/loop_clocks.cpp.o" "gcc" "CMakeFiles/service.dir/src/service/loop_clocks.cpp.o.d"
  "/work/wt/fft/src/service/signals.cpp" "CMakeFiles/service.dir/src/service/signals.cpp.o" "gcc" "CMakeFiles/service.dir/src/service/signals.cpp.o.d"
  "/work/wt/fft/src/service/version_text.cpp" "CMakeFiles/service.dir/src/service/version_text.cpp.o" "gcc" "CMakeFiles/service.dir/src/service/version_text.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/fft/build-bench/CMakeFiles/numeric.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
