package body ada_main is

--  BEGIN Object file/option list
   --   ./main.o
   --   -L./
   --   -static
   --   -lzorv
--  END Object file/option list   

end ada_main;
