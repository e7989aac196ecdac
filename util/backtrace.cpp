/*
 * Walks the stack and turns addresses into file, line and symbol answers, on top of an allocator
 * that maps its own pages. backtrace_full calls unwind for each frame, which passes the address to
 * backtrace_pcinfo or, when memory is short, straight to the callback. The first lookup goes
 * through fileline_initialize, which opens the executable and stores the lookup function in the
 * state for later calls. Allocator, vectors and views share that state, whose free list is guarded
 * by a lock that is tried once and not waited for.
 */
#include "util/backtrace.hpp"

#include "util/elf_reader.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unwind.h>

namespace {

// A free block stores its list header in its own first bytes, so a smaller piece cannot be kept.
constexpr std::size_t Min_Free_Block = sizeof(backtrace_freelist_struct);

// Asks the system once and falls back to 4096 when it gives no positive answer.
std::size_t page_size() {
  static std::size_t size = 0;
  if (size == 0) {
    long p = sysconf(_SC_PAGESIZE);
    size = p > 0 ? static_cast<std::size_t>(p) : 4096;
  }
  return size;
}

// The mask works only when to is a power of two. With n 13 and to 8, 20 is cut down to 16.
std::size_t round_up(std::size_t n, std::size_t to) {
  return (n + to - 1) & ~(to - 1);
}

// A single exchange, no waiting. On false the caller does without the free list, so a walk that
// interrupts an allocation in its own thread cannot hang.
bool take_lock(backtrace_state *state) {
  if (!state->threaded)
    return true;
  return __atomic_exchange_n(&state->lock_alloc, 1, __ATOMIC_ACQUIRE) == 0;
}

void release_lock(backtrace_state *state) {
  if (state->threaded)
    __atomic_store_n(&state->lock_alloc, 0, __ATOMIC_RELEASE);
}

// Pushes a block on the free list when it is large enough and the lock is
// free; otherwise the block is dropped.
void free_locked(backtrace_state *state, void *addr, std::size_t size) {
  if (size < Min_Free_Block)
    return;
  if (!take_lock(state))
    return;
  // The header is written over the freed memory, so the caller must not touch the block after
  // handing it over.
  auto *p = static_cast<backtrace_freelist_struct *>(addr);
  p->next = state->freelist;
  p->size = size;
  state->freelist = p;
  release_lock(state);
}

// The walk record handed to the unwinder.
struct backtrace_data {
  int skip;
  backtrace_state *state;
  backtrace_full_callback callback;
  backtrace_error_callback error_callback;
  void *data;
  int ret;
  int can_alloc;
};

// Called by the unwinder once per frame. A callback result other than 0 is kept in ret, which
// backtrace_full returns, and ends the walk.
_Unwind_Reason_Code unwind(_Unwind_Context *context, void *vdata) {
  auto *bdata = static_cast<backtrace_data *>(vdata);
  int ip_before_insn = 0;
  std::uintptr_t pc = _Unwind_GetIPInfo(context, &ip_before_insn);
  if (bdata->skip > 0) {
    --bdata->skip;
    return _URC_NO_REASON;
  }
  // A return address lies after its call and may already belong to the next line or function. One
  // byte back falls inside the call. When ip_before_insn is set the address is already exact.
  if (!ip_before_insn)
    --pc;
  if (!bdata->can_alloc)
    bdata->ret = bdata->callback(bdata->data, pc, nullptr, 0, nullptr);
  else
    bdata->ret = backtrace_pcinfo(bdata->state, pc, bdata->callback, bdata->error_callback, bdata->data);
  if (bdata->ret != 0)
    return _URC_END_OF_STACK;
  return _URC_NO_REASON;
}

// Reads the executable on first need; 1 when a file/line function is set.
int fileline_initialize(backtrace_state *state, backtrace_error_callback error_callback, void *data) {
  // A failure is remembered, so later lookups report -1 at once instead of opening the file again.
  int failed = state->threaded ? __atomic_load_n(&state->fileline_initialization_failed, __ATOMIC_ACQUIRE)
                               : state->fileline_initialization_failed;
  if (failed) {
    error_callback(data, "failed to read executable information", -1);
    return 0;
  }
  fileline current = state->threaded ? __atomic_load_n(&state->fileline_fn, __ATOMIC_ACQUIRE) : state->fileline_fn;
  if (current != nullptr)
    return 1;

  int descriptor = -1;
  bool called_error_callback = false;
  const char *filename = nullptr;
  // Tries the given file name first and then two system paths for the running program. Only a
  // missing file leads to the next pass.
  for (int pass = 0; pass < 3; ++pass) {
    switch (pass) {
    case 0:
      filename = state->filename;
      break;
    case 1:
      filename = "/proc/self/exe";
      break;
    default:
      filename = "/proc/curproc/file";
      break;
    }
    if (filename == nullptr)
      continue;
    int does_not_exist = 0;
    descriptor = backtrace_open(filename, error_callback, data, &does_not_exist);
    // The file exists but could not be opened. backtrace_open has reported that, so the search
    // stops and the message below is suppressed.
    if (descriptor < 0 && !does_not_exist) {
      called_error_callback = true;
      break;
    }
    if (descriptor >= 0)
      break;
  }

  fileline fileline_fn = nullptr;
  bool ok = false;
  if (descriptor < 0) {
    if (!called_error_callback) {
      if (state->filename != nullptr)
        error_callback(data, state->filename, ENOENT);
      else
        error_callback(data, "drosmel could not find executable to open", 0);
    }
  } else if (backtrace_initialize(state, descriptor, error_callback, data, &fileline_fn)) {
    ok = true;
  }

  if (!ok) {
    if (state->threaded)
      __atomic_store_n(&state->fileline_initialization_failed, 1, __ATOMIC_RELEASE);
    else
      state->fileline_initialization_failed = 1;
    return 0;
  }
  // The release store pairs with the acquire loads: a thread that sees the function also sees what
  // backtrace_initialize stored before it.
  if (state->threaded)
    __atomic_store_n(&state->fileline_fn, fileline_fn, __ATOMIC_RELEASE);
  else
    state->fileline_fn = fileline_fn;
  return 1;
}

void swap_bytes(char *a, char *b, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    char t = a[i];
    a[i] = b[i];
    b[i] = t;
  }
}

} // namespace

backtrace_state *backtrace_create_state(const char *filename, int threaded, backtrace_error_callback error_callback,
                                        void *data) {
  // The allocator needs a state before one exists, so a zeroed one on the stack serves the first
  // call. Copying it into the new block also hands over the free list, which by then may hold the
  // rest of the mapped page.
  backtrace_state init_state;
  std::memset(&init_state, 0, sizeof init_state);
  init_state.filename = filename;
  init_state.threaded = threaded;
  auto *state = static_cast<backtrace_state *>(backtrace_alloc(&init_state, sizeof(backtrace_state), error_callback, data));
  if (state == nullptr)
    return nullptr;
  *state = init_state;
  return state;
}

int backtrace_full(backtrace_state *state, int skip, backtrace_full_callback callback,
                   backtrace_error_callback error_callback, void *data) {
  backtrace_data bdata;
  // One more frame is skipped for this function itself.
  bdata.skip = skip + 1;
  bdata.state = state;
  bdata.callback = callback;
  bdata.error_callback = error_callback;
  bdata.data = data;
  bdata.ret = 0;
  // Tests whether memory can be had before the walk starts. The block is given back at once, and
  // on failure the walk reports bare addresses without reading debug information.
  void *p = backtrace_alloc(state, 4096, nullptr, nullptr);
  if (p == nullptr) {
    bdata.can_alloc = 0;
  } else {
    backtrace_free(state, p, 4096, nullptr, nullptr);
    bdata.can_alloc = 1;
  }
  _Unwind_Backtrace(unwind, &bdata);
  return bdata.ret;
}

int backtrace_pcinfo(backtrace_state *state, std::uintptr_t pc, backtrace_full_callback callback,
                     backtrace_error_callback error_callback, void *data) {
  if (!fileline_initialize(state, error_callback, data))
    return 0;
  if (state->fileline_initialization_failed)
    return 0;
  fileline fn = state->threaded ? __atomic_load_n(&state->fileline_fn, __ATOMIC_ACQUIRE) : state->fileline_fn;
  return fn(state, pc, callback, error_callback, data);
}

int backtrace_syminfo(backtrace_state *state, std::uintptr_t addr, backtrace_syminfo_callback callback,
                      backtrace_error_callback error_callback, void *data) {
  if (!fileline_initialize(state, error_callback, data))
    return 0;
  if (state->fileline_initialization_failed)
    return 0;
  state->syminfo_fn(state, addr, callback, error_callback, data);
  return 1;
}

// Takes the first free block that is large enough and maps new pages when there is none or when
// the lock is held.
void *backtrace_alloc(backtrace_state *state, std::size_t size, backtrace_error_callback error_callback, void *data) {
  void *ret = nullptr;
  if (take_lock(state)) {
    for (backtrace_freelist_struct **pp = &state->freelist; *pp != nullptr; pp = &(*pp)->next) {
      if ((*pp)->size >= size) {
        backtrace_freelist_struct *p = *pp;
        // The rest's header may overlap this block's own one.
        std::size_t block_size = p->size;
        *pp = p->next;
        // Rounding keeps the remainder aligned to 8. A request for 20 bytes from a block of 100
        // uses 24 and puts 76 back on the list; a remainder too small for a header stays unused
        // behind the block.
        std::size_t rounded = round_up(size, 8);
        if (rounded < block_size && block_size - rounded >= Min_Free_Block) {
          auto *rest = reinterpret_cast<backtrace_freelist_struct *>(reinterpret_cast<char *>(p) + rounded);
          rest->next = state->freelist;
          rest->size = block_size - rounded;
          state->freelist = rest;
        }
        ret = p;
        break;
      }
    }
    release_lock(state);
  }
  if (ret != nullptr)
    return ret;

  std::size_t pagesize = page_size();
  // Without this test the rounding below could wrap around to a tiny size.
  if (size > SIZE_MAX - pagesize) {
    if (error_callback != nullptr)
      error_callback(data, "mmap", ENOMEM);
    return nullptr;
  }
  std::size_t asksize = round_up(size, pagesize);
  void *page = mmap(nullptr, asksize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) {
    if (error_callback != nullptr)
      error_callback(data, "mmap", errno);
    return nullptr;
  }
  std::size_t used = round_up(size, 8);
  // Hands the unused end of the last page to the free list for later small requests.
  if (used < asksize)
    backtrace_free(state, static_cast<char *>(page) + used, asksize - used, error_callback, data);
  return page;
}

void backtrace_free(backtrace_state *state, void *addr, std::size_t size, backtrace_error_callback, void *) {
  if (addr == nullptr)
    return;
  std::size_t pagesize = page_size();
  // Only blocks of 64 KiB or more made of whole pages go back to the system. Everything else, and
  // a block that munmap refuses, is offered to the free list.
  if (size >= 65536 && (reinterpret_cast<std::uintptr_t>(addr) & (pagesize - 1)) == 0 && (size & (pagesize - 1)) == 0) {
    if (munmap(addr, size) == 0)
      return;
  }
  free_locked(state, addr, size);
}

// Returns the address of size new bytes at the end of the vector. Growing may move the contents,
// so pointers obtained earlier become invalid.
void *backtrace_vector_grow(backtrace_state *state, std::size_t size, backtrace_error_callback error_callback,
                            void *data, backtrace_vector *vec) {
  if (size > vec->alc) {
    std::size_t pagesize = page_size();
    std::size_t alc;
    // An empty vector starts with room for 16 items of the requested size: 24 bytes reserve 384.
    if (vec->size == 0) {
      if (size > SIZE_MAX / 16) {
        error_callback(data, "mmap", ENOMEM);
        return nullptr;
      }
      alc = 16 * size;
    } else {
      if (size > SIZE_MAX / 4 - vec->size) {
        error_callback(data, "mmap", ENOMEM);
        return nullptr;
      }
      std::size_t total = vec->size + size;
      // With pages of 4096, a total of 3000 would double to 6000 and is capped at 4096, while a
      // total of 5000 doubles to 10000 and is rounded up to 12288.
      if (total < pagesize) {
        alc = 2 * total;
        if (alc > pagesize)
          alc = pagesize;
      } else {
        alc = round_up(2 * total, pagesize);
      }
    }
    void *base = backtrace_alloc(state, alc, error_callback, data);
    if (base == nullptr)
      return nullptr;
    if (vec->base != nullptr) {
      std::memcpy(base, vec->base, vec->size);
      backtrace_free(state, vec->base, vec->size + vec->alc, error_callback, data);
    }
    vec->base = base;
    // alc counts only the unused bytes behind the contents, so the part already in use is taken
    // off.
    vec->alc = alc - vec->size;
  }
  void *ret = static_cast<char *>(vec->base) + vec->size;
  vec->size += size;
  vec->alc -= size;
  return ret;
}

// Hands out the finished contents and lets the vector go on, empty, in the unused space behind
// them. alc therefore stays as it is.
void *backtrace_vector_finish(backtrace_state *, backtrace_vector *vec, backtrace_error_callback, void *) {
  void *ret = vec->base;
  vec->base = vec->base == nullptr ? nullptr : static_cast<char *>(vec->base) + vec->size;
  vec->size = 0;
  return ret;
}

int backtrace_vector_release(backtrace_state *state, backtrace_vector *vec, backtrace_error_callback error_callback,
                             void *data) {
  if (vec->base == nullptr)
    return 1;
  std::size_t size = vec->size;
  std::size_t alc = vec->alc;
  // The freed part must start on an 8-byte boundary. With size 20 and alc 44 it starts at 24 and
  // is 40 bytes long.
  std::size_t aligned = round_up(size, 8);
  if (aligned - size < alc)
    backtrace_free(state, static_cast<char *>(vec->base) + aligned, alc - (aligned - size), error_callback, data);
  vec->alc = 0;
  if (vec->size == 0)
    vec->base = nullptr;
  return 1;
}

int backtrace_open(const char *filename, backtrace_error_callback error_callback, void *data, int *does_not_exist) {
  if (does_not_exist != nullptr)
    *does_not_exist = 0;
  int descriptor = open(filename, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    if (does_not_exist != nullptr && errno == ENOENT)
      *does_not_exist = 1;
    else
      error_callback(data, filename, errno);
    return -1;
  }
  return descriptor;
}

int backtrace_close(int descriptor, backtrace_error_callback error_callback, void *data) {
  if (close(descriptor) < 0) {
    error_callback(data, "close", errno);
    return 0;
  }
  return 1;
}

int backtrace_get_view(backtrace_state *, int descriptor, std::int64_t offset, std::uint64_t size,
                       backtrace_error_callback error_callback, void *data, backtrace_view *view) {
  struct stat st;
  if (fstat(descriptor, &st) < 0) {
    error_callback(data, "fstat", errno);
    return 0;
  }
  std::uint64_t file_size = st.st_size < 0 ? 0 : static_cast<std::uint64_t>(st.st_size);
  // Subtracting the offset, already known to be within the file, avoids the wraparound that offset
  // + size could have.
  if (offset < 0 || static_cast<std::uint64_t>(offset) > file_size ||
      size > file_size - static_cast<std::uint64_t>(offset)) {
    error_callback(data, "file view lies outside the file", 0);
    return 0;
  }
  std::size_t pagesize = page_size();
  // mmap wants an offset on a page boundary. With pages of 4096, offset 5000 maps from 4096 and
  // data points 904 bytes into the mapping.
  std::uint64_t pageoff = static_cast<std::uint64_t>(offset) & ~static_cast<std::uint64_t>(pagesize - 1);
  std::uint64_t inpage = static_cast<std::uint64_t>(offset) - pageoff;
  std::uint64_t len = round_up(static_cast<std::size_t>(size + inpage), pagesize);
  // mmap refuses a length of 0, so an empty view still maps one page.
  if (len == 0)
    len = pagesize;
  void *map = mmap(nullptr, len, PROT_READ, MAP_PRIVATE, descriptor, static_cast<off_t>(pageoff));
  if (map == MAP_FAILED) {
    error_callback(data, "mmap", errno);
    return 0;
  }
  view->base = map;
  view->data = static_cast<char *>(map) + inpage;
  view->len = len;
  return 1;
}

void backtrace_release_view(backtrace_state *, backtrace_view *view, backtrace_error_callback error_callback,
                            void *data) {
  // The fields are cleared below, so releasing the same view twice does nothing the second time.
  if (view->base == nullptr)
    return;
  if (munmap(view->base, view->len) < 0)
    error_callback(data, "munmap", errno);
  view->base = nullptr;
  view->data = nullptr;
  view->len = 0;
}

// Sorts in place without extra memory. Equal items may change their order, and recursing only into
// the smaller part keeps the depth near the base-2 logarithm of count.
void backtrace_qsort(void *basearg, std::size_t count, std::size_t size, int (*compar)(const void *, const void *)) {
  char *base = static_cast<char *>(basearg);
  while (count > 1) {
    // Taking the middle item as pivot splits input that is already sorted into even halves.
    swap_bytes(base, base + (count / 2) * size, size);
    std::size_t mid = 0;
    // After each round, items 1 to mid are smaller than the pivot at base and items mid + 1 to i
    // are not. The final swap puts the pivot between the two groups.
    for (std::size_t i = 1; i < count; ++i) {
      if (compar(base, base + i * size) > 0) {
        ++mid;
        if (i != mid)
          swap_bytes(base + mid * size, base + i * size, size);
      }
    }
    if (mid > 0)
      swap_bytes(base, base + mid * size, size);
    // Recurse on the smaller part and loop on the larger one.
    if (2 * mid < count) {
      backtrace_qsort(base, mid, size, compar);
      base += (mid + 1) * size;
      count -= mid + 1;
    } else {
      backtrace_qsort(base + (mid + 1) * size, count - mid - 1, size, compar);
      count = mid;
    }
  }
}
