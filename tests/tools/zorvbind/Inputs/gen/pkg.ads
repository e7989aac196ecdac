package Pkg is
   procedure Run (N : Integer);
end Pkg;
