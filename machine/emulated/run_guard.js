// How the emulated PC leaves a run in the page's module (emulated_pc.cpp):
// al_machine_leave_run throws a value of its own, which the engine carries
// through the WebAssembly frames up to al_machine_run_guarded, the frame
// around the routine. Each call that returns through the routine is
// repeated when Asyncify rewinds the stack, so the guard is one of the
// module's Asyncify imports.
mergeInto(LibraryManager.library, {
  $alMachineLeft: {},
  // routine(context); 0 when it returned, 1 when the run was left in it.
  al_machine_run_guarded__deps: ['$dynCall', '$alMachineLeft'],
  al_machine_run_guarded__sig: 'iii',
  al_machine_run_guarded: function(routine, context) {
    var stack = stackSave();
    try {
      dynCall('vi', routine, [context]);
      return 0;
    } catch (e) {
      if (e !== alMachineLeft) throw e;
      // The frames left behind did not give their part of the stack back.
      stackRestore(stack);
      return 1;
    }
  },
  al_machine_leave_run__deps: ['$alMachineLeft'],
  al_machine_leave_run__sig: 'v',
  al_machine_leave_run: function() {
    throw alMachineLeft;
  },
});
