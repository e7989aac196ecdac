package Tools is
   function Seven return Integer;
end Tools;
