package Shared is
   procedure Run;
end Shared;
