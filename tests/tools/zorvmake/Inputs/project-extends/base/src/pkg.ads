package Pkg is
   function Value return Integer;
end Pkg;
