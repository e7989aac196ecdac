/* The C part of the stand-in runtime library: the data and routines that a
   bound main program imports, and the helpers that code compiled by the
   stand-in compiler calls. */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct { const char *p; int n; } ruz_str;

/* Command line and exit status. */
int zorv_argc;
char **zorv_argv;
char **zorv_envp;
int zorv_exit_status;

/* Run-time globals set by the elaboration routine of the bound program. */
int __gl_main_priority = -1;
int __gl_time_slice_val = -1;
char __gl_wc_encoding = 'b';
char __gl_locking_policy = ' ';
char __gl_queuing_policy = ' ';
char __gl_task_dispatching_policy = ' ';
const char *__gl_priority_specific_dispatching;
int __gl_num_specific_dispatching;
int __gl_main_cpu = -1;
const char *__gl_interrupt_states;
int __gl_num_interrupt_states;
int __gl_unreserve_all_interrupts;
int __gl_exception_tracebacks;
int __gl_exception_tracebacks_symbolic;
int __gl_detect_blocking;
int __gl_default_stack_size = -1;
int __gl_leap_seconds_support;
const void *__gl_bind_env_addr;

void (*__zorv_finalize_library_objects)(void);

void __zorv_runtime_initialize(int install_handler) { (void)install_handler; }
void __zorv_runtime_finalize(void) {}
void __zorv_initialize(void *seh) { (void)seh; }
void __zorv_finalize(void) { fflush(stdout); }
void __zorv_set_exit_status(int status) { zorv_exit_status = status; }
void __zorv_reraise_library_exception_if_any(void) {}
void __zorv_stack_usage_initialize(int size) { (void)size; }
void __zorv_stack_usage_output_results(void) {}

void system__standard_library__adafinal(void) {
  if (__zorv_finalize_library_objects) __zorv_finalize_library_objects();
}

/* Ada.Text_IO */
void __ruz_text_io_put(ruz_str s) { fwrite(s.p, 1, (size_t)s.n, stdout); }
void __ruz_text_io_put_line(ruz_str s) {
  fwrite(s.p, 1, (size_t)s.n, stdout);
  fputc('\n', stdout);
}
void __ruz_text_io_new_line(void) { fputc('\n', stdout); }

/* Helpers of the generated code. */
ruz_str __ruz_empty(void) {
  ruz_str r = {"", 0};
  return r;
}

ruz_str __ruz_concat(ruz_str a, ruz_str b) {
  char *p = malloc((size_t)a.n + (size_t)b.n + 1);
  ruz_str r;
  if (!p) {
    fputs("raised STORAGE_ERROR\n", stderr);
    exit(1);
  }
  memcpy(p, a.p, (size_t)a.n);
  memcpy(p + a.n, b.p, (size_t)b.n);
  r.p = p;
  r.n = a.n + b.n;
  return r;
}

ruz_str __ruz_image(int v) {
  char buf[16];
  ruz_str r = {"", 0};
  int n = snprintf(buf, sizeof buf, v < 0 ? "%d" : " %d", v);
  char *p = malloc((size_t)n + 1);
  if (!p) return r;
  memcpy(p, buf, (size_t)n + 1);
  r.p = p;
  r.n = n;
  return r;
}

int __ruz_mod(int a, int b) {
  int r = a % b;
  return (r != 0 && ((r < 0) != (b < 0))) ? r + b : r;
}

int __ruz_abs(int a) { return a < 0 ? -a : a; }

/* With RUZ_STANDIN_TRACE=1 every elaboration routine names its unit. */
void __ruz_trace_elab(const char *unit) {
  static int trace = -1;
  if (trace < 0) {
    const char *v = getenv("RUZ_STANDIN_TRACE");
    trace = v && strcmp(v, "1") == 0;
  }
  if (trace) printf("elaborating %s\n", unit);
}
