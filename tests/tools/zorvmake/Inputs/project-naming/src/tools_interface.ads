package Tools is
   function Three return Integer;
end Tools;
