package Tools is
   procedure Run;
end Tools;
