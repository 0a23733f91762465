file(REMOVE_RECURSE
  "libservice.a"
)
